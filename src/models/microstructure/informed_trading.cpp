// A proxy for the probability of informed trading: the share of close
// returns farther than two population deviations from their mean. The
// Easley-O'Hara likelihood over buy and sell counts is not fitted.
#include <cmath>
#include <cstdint>

#include "models/microstructure/microstructure_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::microstructure {

ModelResult easley_o_hara(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double m = mean(*returns);
    // Population deviation (divisor n); one return gives a threshold of 0.
    const double threshold = 2.0 * population_std(*returns);
    std::uint64_t outliers = 0;
    for (double r : *returns) {
        if (std::fabs(r - m) > threshold) ++outliers;
    }
    return ModelOutput{{"model", "easley_o_hara"},
                       {"estimated_pin", num(static_cast<double>(outliers) / static_cast<double>(returns->size()))},
                       {"note", "PIN estimated from return outliers"}};
}

}  // namespace vorak::models::microstructure
