// The linear learning baseline: the least-squares line of the closes against
// their positions 0..n-1. No penalty or link is applied, whatever the name.
#include "models/ml_models/ml_models_models.hpp"
#include "models/runtime/position_trend.hpp"

namespace vorak::models::ml_models {

ModelResult linear_regression(DataRows rows) {
    Expected<LinearFit> fit = position_trend(rows, "close");
    if (!fit) return fit.failure();
    return ModelOutput{{"intercept", num(fit->intercept)},
                       {"model", "linear_regression"},
                       {"note", "Trivial ML baseline from data"},
                       {"r_squared", num(fit->r_squared)},
                       {"slope", num(fit->slope)},
                       {"status", "deterministic_from_data"}};
}

}  // namespace vorak::models::ml_models
