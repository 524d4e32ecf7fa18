// Survival under a constant default intensity, and the credit default swap
// priced on it. The swap legs are deliberately undiscounted and the premium
// leg runs on the mean of the survival probabilities at 0 and at maturity.
#include <cmath>

#include "models/credit_risk/credit_risk_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::credit_risk {

ModelResult reduced_form(DataRows rows) {
    const double intensity = param_f64(rows, "intensity", 0.02);
    const double t = param_f64(rows, "t", 1.0);
    return ModelOutput{{"model", "reduced_form"},
                       {"default_intensity", num(intensity)},
                       {"survival_probability", num(std::exp(-intensity * t))}};
}

ModelResult credit_default_swap(DataRows rows) {
    const double notional = param_f64(rows, "notional", 1000000.0);
    const double spread = param_f64(rows, "spread", 0.01);
    // "pd" stands for the yearly default intensity here, "t" for the maturity in years.
    const double pd = param_f64(rows, "pd", 0.05);
    const double lgd = param_f64(rows, "lgd", 0.45);
    const double t = param_f64(rows, "t", 5.0);
    const double survival = std::exp(-pd * t);
    const double protection = notional * (1.0 - survival) * lgd;
    const double premium = (survival + 1.0) * (spread * notional * t) * 0.5;
    // At t = 0 this is 0 / 0: no maturity, no spread (null).
    const double fair_spread = lgd * (1.0 - survival) / t;
    return ModelOutput{{"model", "cds"},
                       {"expected_protection", num(protection)},
                       {"premium_leg", num(premium)},
                       {"fair_spread", num(fair_spread)}};
}

}  // namespace vorak::models::credit_risk
