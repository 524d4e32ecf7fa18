// Factor signals of one asset's returns: volatility against a fixed threshold,
// mean return per unit of downside volatility, and the cumulative log return
// of the latest lookback window. None of them annualises.
#include <algorithm>
#include <cmath>

#include "models/asset_pricing/asset_pricing_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::asset_pricing {

ModelResult low_volatility(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double volatility = population_std(*returns);
    return ModelOutput{{"model", "low_volatility"},
                       {"signal", volatility < 0.15 ? "low_vol" : "high_vol"},
                       {"volatility", num(volatility)}};
}

ModelResult quality_factor(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double mean_return = mean(*returns);
    Series negatives;
    for (double r : *returns) {
        if (r < 0.0) negatives.push_back(r);
    }
    // No loss at all counts as a small downside of 0.01; a single loss has no
    // dispersion and so yields no score.
    const double downside_vol = negatives.empty() ? 0.01 : population_std(negatives);
    const bool flat = !(downside_vol > 0.0) ||
                      zero_up_to_rounding(downside_vol, negatives.size(), return_term_scale(negatives));
    const double score = flat ? 0.0 : mean_return / downside_vol;
    return ModelOutput{{"model", "quality_factor"},
                       {"downside_vol", num(downside_vol)},
                       {"interpretation", score > 0.0 ? "high quality" : "low quality"},
                       {"mean_return", num(mean_return)},
                       {"quality_score", num(score)}};
}

ModelResult momentum_factor(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const std::size_t l = returns->size();
    // Bounded by the returns themselves, so no cap is needed.
    const std::size_t lookback =
        static_cast<std::size_t>(std::min<std::uint64_t>(saturating_u64(param_f64(rows, "lookback", 252.0)), l));
    // The windows end one return before the latest (skip-the-latest
    // convention): there are l - lookback of them, and only the last one,
    // r[l - lookback - 1 ..], is answered, so only it is summed.
    const std::size_t windows = l - lookback;
    double momentum = 0.0;
    const char* signal = "hold";
    if (windows > 0) {
        const std::size_t start = windows - 1;
        momentum = -0.0;
        for (std::size_t j = 0; j < lookback; ++j) momentum += std::log(1.0 + (*returns)[start + j]);
        signal = momentum > 0.0 ? "long" : "short";
    }
    return ModelOutput{{"model", "momentum_factor"},
                       {"lookback", static_cast<std::uint64_t>(lookback)},
                       {"momentum", num(momentum)},
                       {"signal", signal}};
}

}  // namespace vorak::models::asset_pricing
