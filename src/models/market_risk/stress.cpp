// Stress and systemic-risk figures: a one-factor shock, the shock behind a
// given loss, SRISK from balance-sheet parameters, and CoVaR and marginal
// expected shortfall from the one close series (no market or system series is
// read, so both are stand-ins for the two-series measures).
#include <cmath>
#include <cstdint>

#include "models/market_risk/market_risk_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/sorting.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::market_risk {

namespace {

// Capital ratio a firm must keep against its assets in a crisis.
constexpr double kPrudentialCapitalRatio = 0.08;

}  // namespace

ModelResult stress_testing(DataRows rows) {
    const double shock = param_f64(rows, "shock", -0.2);
    const double portfolio_value = param_f64(rows, "portfolio_value", 1000000.0);
    const double beta = param_f64(rows, "beta", 1.0);
    return ModelOutput{{"model", "stress_testing"},
                       {"stressed_pnl", num(portfolio_value * shock * beta)},
                       {"stressed_return", num(shock * beta)}};
}

ModelResult reverse_stress_testing(DataRows rows) {
    const double loss_threshold = param_f64(rows, "loss_threshold", 1000000.0);
    const double portfolio_value = param_f64(rows, "portfolio_value", 1000000.0);
    return ModelOutput{{"model", "reverse_stress_testing"},
                       {"note", "Find scenario causing loss > threshold"},
                       {"required_shock", num(-loss_threshold / portfolio_value)}};
}

ModelResult srisk(DataRows rows) {
    const double market_cap = param_f64(rows, "market_cap", 10000.0);
    const double beta = param_f64(rows, "beta", 1.2);
    const double debt = param_f64(rows, "debt", 5000.0);
    // The market's fall in the crisis; the firm's long-run MES follows from its beta.
    const double crisis_decline = param_f64(rows, "long_run_market_return", 0.4);
    const double lrmes = 1.0 - std::pow(1.0 - crisis_decline, beta);
    // Capital shortfall: the capital required against debt minus the equity
    // left after the crisis; it grows with debt.
    const double k = kPrudentialCapitalRatio;
    const double shortfall = k * debt - (1.0 - k) * (1.0 - lrmes) * market_cap;
    return ModelOutput{{"model", "srisk"},
                       {"note", "SRISK approximation for systemic risk contribution"},
                       {"srisk", num(shortfall)}};
}

ModelResult covar(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    return ModelOutput{{"model", "covar"},
                       {"note", "CoVaR requires bank-specific and system-wide data"},
                       {"systemic_co", num(1.5 * sample_std(*returns))}};
}

ModelResult marginal_expected_shortfall(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double confidence = param_f64(rows, "confidence", 0.99);
    const Series sorted = sorted_copy(*returns);
    // The threshold is an order statistic, not an interpolated quantile.
    const std::uint64_t k = saturating_u64((1.0 - confidence) * static_cast<double>(sorted.size()));
    if (k >= sorted.size()) return ModelError{"'confidence' must be above 0"};
    const Series tail = values_at_or_below(sorted, sorted[k]);
    const double mes = tail.empty() ? 0.0 : -mean(tail);
    return ModelOutput{{"model", "mes"}, {"marginal_expected_shortfall", num(mes)}};
}

}  // namespace vorak::models::market_risk
