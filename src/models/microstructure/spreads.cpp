// Bid-ask spread estimates: Roll's spread from the first-order autocovariance
// of the close returns, and the Glosten-Milgrom spread as given. No quotes or
// trade directions are read.
#include <cmath>
#include <cstddef>

#include "models/microstructure/microstructure_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::microstructure {

ModelResult roll(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const Series& r = *returns;
    // Returns are taken as zero-mean, and the sum of the S - 1 lagged
    // products is divided by S, the number of returns.
    double products = 0.0;
    for (std::size_t i = 1; i < r.size(); ++i) products += r[i] * r[i - 1];
    const double autocovariance = products / static_cast<double>(r.size());
    const double spread = autocovariance < 0.0 ? 2.0 * std::sqrt(-autocovariance) : 0.0;
    return ModelOutput{{"model", "roll"}, {"autocovariance", num(autocovariance)}, {"spread_estimate", num(spread)}};
}

ModelResult glosten_milgrom(DataRows rows) {
    return ModelOutput{{"model", "glosten_milgrom"},
                       {"note", "Bid-ask spread from adverse selection"},
                       {"spread", num(param_f64(rows, "spread", 0.01))}};
}

}  // namespace vorak::models::microstructure
