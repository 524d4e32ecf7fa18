// Price impact per unit of trading: Kyle's lambda from the two deviations,
// and the mean |return| / volume that serves as Amihud's illiquidity ratio
// and as a Hasbrouck information-share proxy. No VAR of quotes is fitted.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "models/microstructure/microstructure_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::microstructure {

namespace {

// The mean impact ratio of the close returns against the "volume" values.
// Without a numeric volume there is nothing to divide by: the reader's error
// is the answer rather than an invented volume.
Expected<double> mean_impact_ratio(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    Expected<Series> volumes = extract_nonempty_series(rows, "volume");
    if (!volumes) return volumes.failure();
    return mean(impact_ratios(*returns, *volumes));
}

}  // namespace

Series impact_ratios(std::span<const double> returns, std::span<const double> volumes) {
    const std::size_t n = std::min(returns.size(), volumes.size());
    Series ratios;
    ratios.reserve(n);
    for (std::size_t i = 0; i < n; ++i) ratios.push_back(volumes[i] > 0.0 ? std::fabs(returns[i]) / volumes[i] : 0.0);
    return ratios;
}

ModelResult kyle(DataRows rows) {
    const double sigma_noise = param_f64(rows, "sigma_noise", 100000.0);
    const double sigma_value = param_f64(rows, "sigma_vol", 0.01);
    return ModelOutput{{"model", "kyle"},
                       {"kyle_lambda", num(sigma_value / (sigma_noise + sigma_noise))},
                       {"note", "Price impact per unit order flow"}};
}

ModelResult amihud(DataRows rows) {
    Expected<double> ratio = mean_impact_ratio(rows);
    if (!ratio) return ratio.failure();
    return ModelOutput{{"model", "amihud"}, {"amihud_ratio", num(*ratio)}};
}

ModelResult hasbrouck(DataRows rows) {
    Expected<double> share = mean_impact_ratio(rows);
    if (!share) return share.failure();
    return ModelOutput{{"model", "hasbrouck"},
                       {"information_share", num(*share)},
                       {"note", "Hasbrouck information share proxy"}};
}

}  // namespace vorak::models::microstructure
