// Credit quantities backed out of one another under a constant hazard rate:
// spread = (1 - recovery) * hazard, hazard = -ln(1 - pd) / time.
#include <algorithm>
#include <cmath>

#include "models/implied/implied_models.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::implied {

namespace {

double constant_hazard(double probability_of_default, double time) {
    return -std::log(1.0 - probability_of_default) / time;
}

}  // namespace

// The inverse of implied_credit_spread: recovery = 1 - spread / hazard.
ModelResult implied_recovery_rate(DataRows rows) {
    const double spread = param_f64(rows, "credit_spread", 0.02);
    const double pd = param_f64(rows, "probability_of_default", 0.05);
    const double time = param_f64(rows, "time", 1.0);
    if (!(pd > 0.0 && pd < 1.0 && time > 0.0)) return ModelError{"pd in (0,1), time > 0"};
    // No spread tells nothing about the loss; the customary 40 % stands in.
    const double recovery = spread > 0.0 ? std::clamp(1.0 - spread / constant_hazard(pd, time), 0.0, 1.0) : 0.4;
    return ModelOutput{{"model", "implied_recovery_rate"}, {"implied_recovery", num(recovery)}};
}

ModelResult implied_credit_spread(DataRows rows) {
    const double pd = param_f64(rows, "probability_of_default", 0.05);
    const double recovery = param_f64(rows, "recovery_rate", 0.4);
    const double time = param_f64(rows, "time", 1.0);
    if (!(recovery < 1.0 && time > 0.0)) return ModelError{"time > 0, recovery < 1"};
    return ModelOutput{{"model", "implied_credit_spread"},
                       {"implied_spread", num((1.0 - recovery) * constant_hazard(pd, time))}};
}

ModelResult hazard_curve_calibration(DataRows rows) {
    const Series hazards = numbered_field_values(rows, "hazard", kNumberedFieldCount);
    if (hazards.empty()) return ModelError{"need at least one hazardN value"};
    return ModelOutput{{"model", "hazard_curve_calibration"},
                       {"hazard_rates", num_array(hazards)},
                       {"average_hazard", num(mean(hazards))}};
}

}  // namespace vorak::models::implied
