// The threshold-and-velocity alert and the multiplicative risk score. Neither
// is a learned model: the scores are fixed levels, and the risk score has an
// upper bound of 1 but no lower bound, so a negative input stays negative.
#include <cmath>

#include "models/aml/aml_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::aml {

ModelResult transaction_monitoring(std::string_view asked, DataRows rows) {
    const double amount = param_f64(rows, "amount", 10000.0);
    const double threshold = param_f64(rows, "threshold", 10000.0);
    const double velocity = param_f64(rows, "velocity", 1.0);
    // An amount above the threshold is the strong signal; a high velocity only
    // raises the alert and keeps the low score.
    const bool over_threshold = amount > threshold;
    const bool alert = over_threshold || velocity > 5.0;
    return ModelOutput{{"alert", alert},
                       {"amount", num(amount)},
                       {"model", asked},
                       {"risk_score", num(over_threshold ? 0.8 : 0.2)},
                       {"threshold", num(threshold)}};
}

ModelResult risk_scoring(std::string_view asked, DataRows rows) {
    const double base_score = param_f64(rows, "base_score", 0.5);
    const double risk_factors = param_f64(rows, "risk_factors", 1.0);
    const double score = base_score * (1.0 + 0.1 * risk_factors);
    // The alert looks at the unclamped score; a NaN score is held at the cap.
    const double capped = std::isnan(score) ? 1.0 : std::fmin(score, 1.0);
    return ModelOutput{{"alert", score > 0.7}, {"model", asked}, {"risk_score", num(capped)}};
}

}  // namespace vorak::models::aml
