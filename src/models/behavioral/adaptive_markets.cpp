// The adaptive-markets reading of a short profit record: the least-squares
// trend of profit1 .. profit5 against their positions. A rising trend counts
// as adaptation; nothing about the environment is modelled.
#include "models/behavioral/behavioral_models.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::behavioral {

ModelResult adaptive_markets_hypothesis(DataRows rows) {
    // Gaps are skipped, so profit2 and profit5 alone stand at positions 0 and 1.
    const Series profits = numbered_field_values(rows, "profit", 5);
    if (profits.size() < 2) return ModelError{"need at least 2 profitN"};
    // Two or more distinct positions: the regression cannot fail.
    auto fit = simple_linear_regression(index_range_f64(0, profits.size()), profits);
    const double profit_trend = fit ? fit->slope : 0.0;
    return ModelOutput{{"adaptive", profit_trend > 0.0},
                       {"model", "adaptive_markets_hypothesis"},
                       {"profit_trend", num(profit_trend)}};
}

}  // namespace vorak::models::behavioral
