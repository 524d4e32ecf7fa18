// Costs of equity (CAPM, build-up, country and size premiums), the weighted
// average cost of capital and the Hamada levering of a beta. The weights are
// taken as given: nothing searches for an optimal structure here.
#include "models/corporate/corporate_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::corporate {

namespace {

// Hamada's factor (1 - t) D/E + 1 between an unlevered and a levered beta.
double levering_factor(DataRows rows) {
    return (1.0 - param_f64(rows, "tax_rate", 0.25)) * param_f64(rows, "debt_equity", 0.3) + 1.0;
}

}  // namespace

ModelResult capm_cost_of_equity(DataRows rows) {
    const double ke =
        param_f64(rows, "rf", 0.04) + param_f64(rows, "beta", 1.0) * param_f64(rows, "market_premium", 0.06);
    return ModelOutput{{"model", "capm_cost_of_equity"}, {"cost_of_equity", num(ke)}};
}

ModelResult build_up_cost_of_equity(DataRows rows) {
    const double ke = param_f64(rows, "rf", 0.04) + param_f64(rows, "erp", 0.06) +
                      param_f64(rows, "size_premium", 0.02) + param_f64(rows, "specific_premium", 0.01);
    return ModelOutput{{"model", "build_up_cost_of_equity"}, {"cost_of_equity", num(ke)}};
}

ModelResult country_risk_premium(DataRows rows) {
    const double ke = param_f64(rows, "ke", 0.1) + param_f64(rows, "country_risk_premium", 0.02);
    return ModelOutput{{"model", "country_risk_premium"}, {"adjusted_ke", num(ke)}};
}

ModelResult hamadan_zarandi(DataRows rows) {
    const double ke = param_f64(rows, "rf", 0.04) + param_f64(rows, "beta", 1.0) * param_f64(rows, "erp", 0.06) +
                      param_f64(rows, "size_premium", 0.02);
    return ModelOutput{{"model", "hamadan_zarandi"}, {"cost_of_equity", num(ke)}};
}

ModelResult wacc(DataRows rows) {
    const double ke = param_f64(rows, "ke", 0.1);
    const double kd = param_f64(rows, "kd", 0.05);
    const double tax = param_f64(rows, "tax_rate", 0.25);
    const double equity = param_f64(rows, "equity_value", 600.0);
    const double debt = param_f64(rows, "debt_value", 400.0);
    const double value = equity + debt;
    const double weight_equity = equity / value;
    const double weight_debt = debt / value;
    const double rate = kd * weight_debt * (1.0 - tax) + ke * weight_equity;
    return ModelOutput{{"model", "wacc"},
                       {"wacc", num(rate)},
                       {"cost_equity", num(ke)},
                       {"cost_debt", num(kd * (1.0 - tax))},
                       {"weight_equity", num(weight_equity)},
                       {"weight_debt", num(weight_debt)}};
}

ModelResult relevered_beta(DataRows rows) {
    const double beta = param_f64(rows, "unlevered_beta", 1.0) * levering_factor(rows);
    return ModelOutput{{"model", "relevered_beta"}, {"levered_beta", num(beta)}};
}

ModelResult unlevered_beta(DataRows rows) {
    const double beta = param_f64(rows, "levered_beta", 1.2) / levering_factor(rows);
    return ModelOutput{{"model", "unlevered_beta"}, {"unlevered_beta", num(beta)}};
}

// The pure-play beta of comparable firms, unlevered at the firm's debt ratio;
// relevering it at that same ratio gives the input back, which is what the
// answer shows.
ModelResult bottom_up_beta(DataRows rows) {
    const double pure_beta = param_f64(rows, "pure_beta", 1.2);
    return ModelOutput{{"model", "bottom_up_beta"},
                       {"unlevered_beta", num(pure_beta / levering_factor(rows))},
                       {"relevered_beta", num(pure_beta)}};
}

}  // namespace vorak::models::corporate
