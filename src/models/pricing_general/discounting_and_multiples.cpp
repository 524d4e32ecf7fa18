// Present values of given payoffs (numbered cash flows, a risk-neutral or
// stochastic discount factor, state prices, weighted scenarios), multiples
// valuations and balance-sheet values. Each is one short formula of
// first-row inputs; no curve, model of consumption or market data is fitted.
#include <cmath>
#include <limits>

#include "models/pricing_general/pricing_general_models.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::pricing_general {

ModelResult arbitrage_free_valuation(DataRows rows) {
    const Series flows = numbered_field_values(rows, "cf", 5);
    const double rate = param_f64(rows, "rate", 0.05);
    if (flows.empty()) return ModelError{"need at least one cashflow cf1, cf2, ..."};
    // The period of a flow is its position among the flows found, not the
    // number in its key.
    double pv = 0.0;
    for (std::size_t k = 0; k < flows.size(); ++k) pv += flows[k] / std::pow(1.0 + rate, static_cast<double>(k + 1));
    return ModelOutput{{"model", "arbitrage_free_valuation"}, {"present_value", num(pv)}};
}

ModelResult risk_neutral_valuation(DataRows rows) {
    const double payoff = param_f64(rows, "expected_payoff", 0.0);
    const double rate = param_f64(rows, "rate", 0.05);
    const double time = param_f64(rows, "time", 1.0);
    if (!(time > 0.0)) return ModelError{"time must be positive"};
    const double discount = std::exp(-rate * time);
    return ModelOutput{
        {"model", "risk_neutral_valuation"}, {"discount_factor", num(discount)}, {"value", num(payoff * discount)}};
}

ModelResult stochastic_discount_factor(DataRows rows) {
    const double payoff = param_f64(rows, "expected_payoff", 0.0);
    const double sdf_mean = param_f64(rows, "sdf_mean", 0.95);
    if (!(sdf_mean > 0.0)) return ModelError{"sdf_mean must be positive"};
    return ModelOutput{
        {"model", "stochastic_discount_factor"}, {"value", num(payoff * sdf_mean)}, {"sdf_mean", num(sdf_mean)}};
}

ModelResult consumption_based_valuation(DataRows rows) {
    const double payoff = param_f64(rows, "expected_payoff", 0.0);
    // Read for the record: with power utility and lognormal consumption growth,
    // the time preference that makes the risk-free rate riskless gives the
    // one-period mean discount factor E[M] = exp(-rf) whatever the risk
    // aversion and the growth, so they do not change the value.
    [[maybe_unused]] const double risk_aversion = param_f64(rows, "risk_aversion", 2.0);
    [[maybe_unused]] const double growth = param_f64(rows, "consumption_growth", 0.02);
    const double rf = param_f64(rows, "risk_free_rate", 0.03);
    const double sdf = std::exp(-rf);
    return ModelOutput{{"model", "consumption_based_valuation"}, {"value", num(payoff * sdf)}, {"implied_sdf", num(sdf)}};
}

ModelResult comparable_multiples(DataRows rows) {
    const double metric = param_f64(rows, "metric", 0.0);
    const double multiple = param_f64(rows, "multiple", 0.0);
    if (!(metric >= 0.0) || !(multiple >= 0.0)) return ModelError{"metric and multiple must be non-negative"};
    return ModelOutput{{"model", "comparable_multiples"},
                       {"metric", num(metric)},
                       {"multiple", num(multiple)},
                       {"implied_value", num(metric * multiple)}};
}

ModelResult precedent_transactions_pricing(DataRows rows) {
    const double metric = param_f64(rows, "target_metric", 0.0);
    // No default: a missing multiple stays NaN and fails the test below.
    const double multiple = param_f64(rows, "avg_transaction_multiple", std::numeric_limits<double>::quiet_NaN());
    if (!(metric > 0.0) || !(multiple > 0.0)) {
        return ModelError{"target_metric and avg_transaction_multiple must be positive"};
    }
    return ModelOutput{{"model", "precedent_transactions_pricing"},
                       {"target_metric", num(metric)},
                       {"avg_multiple", num(multiple)},
                       {"implied_value", num(metric * multiple)}};
}

ModelResult liquidation_valuation(DataRows rows) {
    const double current = param_f64(rows, "current_assets", 0.0);
    const double fixed = param_f64(rows, "fixed_assets", 0.0);
    const double recovery_rate = param_f64(rows, "recovery_rate", 0.5);
    const double liabilities = param_f64(rows, "total_liabilities", 0.0);
    // Current assets count in full, fixed assets at the recovery rate.
    const double recovery = recovery_rate * fixed;
    return ModelOutput{{"model", "liquidation_valuation"},
                       {"liquidation_value", num(current + recovery - liabilities)},
                       {"recovery_value", num(recovery)}};
}

ModelResult asset_based_valuation_pricing(DataRows rows) {
    const double assets = param_f64(rows, "total_assets", 0.0);
    const double liabilities = param_f64(rows, "total_liabilities", 0.0);
    return ModelOutput{{"model", "asset_based_valuation_pricing"},
                       {"book_value", num(assets - liabilities)},
                       {"total_assets", num(assets)},
                       {"total_liabilities", num(liabilities)}};
}

ModelResult scenario_valuation(DataRows rows) {
    const double base = param_f64(rows, "base_value", 100.0);
    const double bull = param_f64(rows, "bull_value", 130.0);
    const double bear = param_f64(rows, "bear_value", 70.0);
    const double p_bull = param_f64(rows, "bull_probability", 0.3);
    const double p_base = param_f64(rows, "base_probability", 0.4);
    const double p_bear = param_f64(rows, "bear_probability", 0.3);
    // The probabilities enter as given: neither checked nor normalised.
    const double expected = (p_base * base + p_bull * bull) + p_bear * bear;
    return ModelOutput{{"model", "scenario_valuation"},
                       {"expected_value", num(expected)},
                       {"scenarios", {{"bull", num(bull)}, {"base", num(base)}, {"bear", num(bear)}}}};
}

ModelResult state_price_valuation(DataRows rows) {
    const Series payoffs = numbered_field_values(rows, "payoff", 3);
    const Series prices = numbered_field_values(rows, "state_price", 3);
    if (payoffs.empty() || payoffs.size() != prices.size()) {
        return ModelError{"need matching payoffN and state_priceN values"};
    }
    // Paired by position after the gaps are skipped.
    double value = 0.0;
    bool all_positive = true;
    for (std::size_t j = 0; j < payoffs.size(); ++j) {
        value += payoffs[j] * prices[j];
        if (!(prices[j] > 0.0)) all_positive = false;
    }
    return ModelOutput{{"model", "state_price_valuation"}, {"value", num(value)}, {"arbitrage_check", all_positive}};
}

}  // namespace vorak::models::pricing_general
