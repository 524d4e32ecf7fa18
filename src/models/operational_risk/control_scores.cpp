// Control scores: the residual risk that controls leave of an inherent risk,
// and whether a key risk indicator breaches its threshold. Scores are taken
// as given: none is clamped to 0..1.
#include "models/operational_risk/operational_risk_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::operational_risk {

ModelResult scorecard(DataRows rows) {
    const double inherent = param_f64(rows, "inherent_risk", 0.6);
    const double effectiveness = param_f64(rows, "control_effectiveness", 0.7);
    return ModelOutput{{"model", "scorecard"},
                       {"residual_risk", num(inherent * (1.0 - effectiveness))},
                       {"inherent_risk", num(inherent)},
                       {"control_effectiveness", num(effectiveness)}};
}

ModelResult key_risk_indicator(DataRows rows) {
    const double actual = param_f64(rows, "actual", 5.0);
    const double threshold = param_f64(rows, "threshold", 3.0);
    // Reaching the threshold is no breach; only exceeding it is.
    return ModelOutput{{"model", "kri"},
                       {"kri_value", num(actual)},
                       {"threshold", num(threshold)},
                       {"breach", actual > threshold}};
}

}  // namespace vorak::models::operational_risk
