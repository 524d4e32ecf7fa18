// Counterparty figures as fixed placeholder multiples of their inputs: the
// exposure profile of a notional, the valuation adjustments of an expected
// exposure, and initial margin as VaR plus add-ons. No exposure is simulated
// and no adjustment integrates a profile over time.
#include "models/credit_risk/credit_risk_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::credit_risk {

ModelResult exposure_profile(DataRows rows) {
    const double notional = param_f64(rows, "notional", 1000000.0);
    return ModelOutput{{"model", "exposure_models"},
                       {"expected_exposure", num(0.6 * notional)},
                       {"peak_exposure", num(0.9 * notional)}};
}

ModelResult valuation_adjustments(DataRows rows) {
    const double exposure = param_f64(rows, "expected_exposure", 600000.0);
    const double pd = param_f64(rows, "pd", 0.05);
    const double lgd = param_f64(rows, "lgd", 0.45);
    const double funding_spread = param_f64(rows, "funding_spread", 0.01);
    const double cva = pd * exposure * lgd * 0.5;
    const double fva = exposure * funding_spread * 0.5;
    return ModelOutput{{"model", "xva_framework"}, {"cva", num(cva)},      {"dva", num(0.1 * cva)},
                       {"fva", num(fva)},          {"mva", num(0.3 * fva)}, {"kva", num(0.2 * cva)}};
}

ModelResult initial_margin(DataRows rows) {
    return ModelOutput{{"model", "simm"},
                       {"initial_margin", num(param_f64(rows, "var", 100000.0) + param_f64(rows, "addons", 20000.0))}};
}

}  // namespace vorak::models::credit_risk
