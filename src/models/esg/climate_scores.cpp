// Climate value at risk as a flat scenario shock, the equal-weight ESG score
// and the green-bond yield gap. No scenario paths, pillar weights or bounds on
// the scores: inputs outside 0..100 pass through as given.
#include <cmath>

#include "models/esg/esg_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::esg {

ModelResult climate_var(DataRows rows) {
    const double carbon_intensity = param_f64(rows, "carbon_intensity", 100.0);
    const double carbon_price = param_f64(rows, "carbon_price", 50.0);
    const double scenario_shock = param_f64(rows, "scenario_shock", -0.15);
    const double portfolio_value = param_f64(rows, "portfolio_value", 1000000.0);
    // The loss is the size of the shock whatever its sign; the echo keeps the sign.
    return ModelOutput{{"carbon_cost", num(carbon_intensity * carbon_price / 1000.0)},
                       {"climate_var", num(std::abs(scenario_shock) * portfolio_value)},
                       {"model", "climate_var"},
                       {"scenario_shock", num(scenario_shock)}};
}

ModelResult esg_scoring(DataRows rows) {
    const double environmental = param_f64(rows, "environmental", 70.0);
    const double social = param_f64(rows, "social", 65.0);
    const double governance = param_f64(rows, "governance", 80.0);
    return ModelOutput{{"environmental", num(environmental)},
                       {"esg_score", num((social + environmental + governance) / 3.0)},
                       {"governance", num(governance)},
                       {"model", "esg_scoring"},
                       {"social", num(social)}};
}

ModelResult greenium(DataRows rows) {
    const double green_yield = param_f64(rows, "green_yield", 0.035);
    const double conventional_yield = param_f64(rows, "conventional_yield", 0.04);
    // Positive when the green bond yields less than its conventional twin.
    return ModelOutput{{"conventional_yield", num(conventional_yield)},
                       {"green_yield", num(green_yield)},
                       {"greenium", num(conventional_yield - green_yield)},
                       {"model", "greenium"}};
}

}  // namespace vorak::models::esg
