// Mean reversion of a commodity spot: the expected spot one year ahead under
// an Ornstein-Uhlenbeck drift, and the parameters of the Schwartz and
// Gibson-Schwartz names written back. Nothing is simulated or fitted.
#include <cmath>

#include "models/commodities/commodities_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::commodities {

namespace {

constexpr double kDefaultSpot = 100.0;

}  // namespace

ModelResult mean_reverting_spot(DataRows rows) {
    const double spot = param_f64(rows, "spot", kDefaultSpot);
    const double kappa = param_f64(rows, "kappa", 2.0);
    const double theta = param_f64(rows, "theta", 95.0);
    // One year ahead: the horizon of the request is not read.
    const double expected = (spot - theta) * std::exp(-kappa) + theta;
    return ModelOutput{{"model", "mean_reverting_spot"},
                       {"expected_spot", num(expected)},
                       {"kappa", num(kappa)},
                       {"spot", num(spot)},
                       {"theta", num(theta)}};
}

ModelResult schwartz_1f(DataRows rows) {
    return ModelOutput{{"model", "schwartz_1f"},
                       {"kappa", num(param_f64(rows, "kappa", 2.0))},
                       {"long_term_mean", num(param_f64(rows, "mu", 0.0))},
                       {"spot", num(param_f64(rows, "spot", kDefaultSpot))}};
}

ModelResult gibson_schwartz(DataRows rows) {
    return ModelOutput{{"model", "gibson_schwartz"},
                       {"note", "Two-factor model: spot + convenience yield"},
                       {"spot", num(param_f64(rows, "spot", kDefaultSpot))}};
}

}  // namespace vorak::models::commodities
