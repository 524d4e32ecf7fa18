// The commodity forward under continuous cost of carry, F = S e^((r + c - y) t),
// and the convenience yield that a quoted forward implies. No term structure
// of rates or storage costs is read.
#include <cmath>

#include "models/commodities/commodities_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::commodities {

ModelResult cost_of_carry(DataRows rows) {
    // The spot may come as "close" when no "spot" is given.
    const double spot = param_f64(rows, "spot", param_f64(rows, "close", 100.0));
    const double carrying_cost =
        (param_f64(rows, "r", 0.05) + param_f64(rows, "carry_cost", 0.02)) - param_f64(rows, "convenience_yield", 0.03);
    // Unvalidated: t = 0 gives the spot and a negative t discounts.
    const double forward = spot * std::exp(param_f64(rows, "t", 1.0) * carrying_cost);
    return ModelOutput{{"model", "cost_of_carry"},
                       {"carrying_cost", num(carrying_cost)},
                       {"forward", num(forward)},
                       {"spot", num(spot)}};
}

ModelResult convenience_yield(DataRows rows) {
    const double spot = param_f64(rows, "spot", 100.0);
    const double forward = param_f64(rows, "forward", 103.0);
    const double r = param_f64(rows, "r", 0.05);
    const double t = param_f64(rows, "t", 1.0);
    // Without a positive spot and tenor no yield is implied; a forward of 0
    // or below gives a non-finite yield, written as null.
    const double yield = spot > 0.0 && t > 0.0 ? r - std::log(forward / spot) / t : 0.0;
    return ModelOutput{{"model", "convenience_yield"}, {"yield", num(yield)}};
}

}  // namespace vorak::models::commodities
