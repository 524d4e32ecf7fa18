// The output gap and the Taylor (1993) policy rate from first-row rates, and
// the refusal of the general-equilibrium names, which would need a calibration.
#include <fmt/format.h>

#include "models/macro_models/macro_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::macro_models {

ModelResult macro_indicators(DataRows rows) {
    const double inflation = param_f64(rows, "inflation", 0.02);
    const double unemployment = param_f64(rows, "unemployment", 0.05);
    const double potential = param_f64(rows, "potential_output", 100.0);
    const double actual = param_f64(rows, "actual_output", 98.0);
    const double neutral_rate = param_f64(rows, "neutral_rate", 0.02);
    const double target = param_f64(rows, "target_inflation", 0.02);
    // The 1993 rule answers the output gap; an unemployment-gap term with a
    // positive weight would raise the rate as unemployment rises, so the
    // natural rate of unemployment is not read.
    const double output_gap = (actual - potential) / potential;
    const double rate = neutral_rate + inflation + 0.5 * (inflation - target) + 0.5 * output_gap;
    return ModelOutput{{"inflation", num(inflation)},
                       {"model", "macro_indicators"},
                       {"output_gap", num(output_gap)},
                       {"taylor_rule_rate", num(rate)},
                       {"unemployment", num(unemployment)}};
}

ModelResult requires_equilibrium_calibration(std::string_view asked, DataRows /*rows*/) {
    return ModelError{fmt::format(
        "model '{}' is a general equilibrium framework. The service does not calibrate general equilibrium "
        "models.",
        asked)};
}

}  // namespace vorak::models::macro_models
