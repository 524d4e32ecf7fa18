/*
 * Answers stochastic-volatility requests with sample statistics of the close returns set beside
 * parameters taken from the request or from defaults; nothing is calibrated or simulated. Each
 * model reads the returns first and passes a failure on unchanged. The Bates answer builds on the
 * Heston one and nests it whole, while the local-volatility model goes further and measures the
 * spread over a rolling window. No state is kept between calls.
 */
#include "models/volatility/stochastic_vol.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"
#include "models/volatility/volatility_models.hpp"

namespace vorak::models::volatility {

namespace {

// A return further than this many standard deviations from the mean counts
// as a jump.
constexpr double kJumpThreshold = 2.5;

}  // namespace

ModelResult heston(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double s = population_std(*returns);
    // Squared because v0 and theta are variances: a standard deviation of 0.02 gives 0.0004. A
    // request can override theta but not v0.
    const double v0 = s * s;
    // theta is the long-run variance, so by default the variance stays where it is.
    return ModelOutput{{"model", "heston"},
                       {"v0", num(v0)},
                       {"kappa", num(param_f64(rows, "kappa", 2.0))},
                       {"theta", num(param_f64(rows, "theta", v0))},
                       {"sigma_v", num(param_f64(rows, "sigma_v", 0.3))},
                       {"rho", num(param_f64(rows, "rho", -0.7))},
                       {"note", "Heston stochastic volatility model. Parameters need calibration to market data."}};
}

ModelResult bates(DataRows rows) {
    // Heston runs first so that its failure ends the call early; its output carries no returns, so
    // they are read again below.
    ModelResult base = heston(rows);
    if (!base) return base;
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double m = mean(*returns);
    const double s = population_std(*returns);
    std::size_t jumps = 0;
    double jump_sum = 0.0;
    for (double x : *returns) {
        // The distance is two-sided and strict. With mean 0.001 and s 0.02 the limit is 0.05: a
        // return of -0.055 lies 0.056 away and counts, one of 0.05 lies 0.049 away and does not.
        // The jumps themselves widen s, and since no value can lie more than sqrt(n - 1)
        // population deviations from its mean, seven returns or fewer (at most 2.449) never show a
        // jump.
        if (kJumpThreshold * s < std::fabs(x - m)) {
            ++jumps;
            // Sums the raw return, not its distance from the mean, so jumps of opposite sign
            // cancel in mean_jump.
            jump_sum += x;
        }
    }
    return ModelOutput{{"model", "bates"},
                       {"base", "heston"},
                       {"jump_intensity", num(static_cast<double>(jumps) / static_cast<double>(returns->size()))},
                       {"mean_jump", num(jumps > 0 ? jump_sum / static_cast<double>(jumps) : 0.0)},
                       {"heston", std::move(*base)}};
}

ModelResult stochastic_volatility(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    // One sample figure serves as both the current and the long-term level, so the two never
    // differ.
    const double s = population_std(*returns);
    return ModelOutput{{"model", "stochastic_volatility"},
                       {"current_volatility", num(s)},
                       {"long_term_volatility", num(s)},
                       {"note", "SV requires particle filter or MLE for parameter estimation"}};
}

ModelResult cev(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    return ModelOutput{{"model", "cev"},
                       {"sigma0", num(population_std(*returns))},
                       {"beta", num(param_f64(rows, "beta", 0.75))},
                       {"note", "CEV: dS/S = \u03c3 S^{\u03b2-1} dW"}};
}

// L(i) = population standard deviation of r(i-k) .. r(i), k = min(i, window):
// a full window holds window + 1 returns.
ModelResult local_volatility(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    Expected<std::uint64_t> window = param_count(rows, "window", 20, kMaxRollingWindow);
    if (!window) return window.failure();
    const Series& r = *returns;
    const std::size_t n = r.size();
    double current = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Capping k at i keeps the unsigned i - k from wrapping. With a window of 20, i = 3 covers
        // returns 0 to 3 and i = 25 covers 5 to 25.
        const std::size_t k = std::min<std::size_t>(i, static_cast<std::size_t>(*window));
        current = population_std(std::span<const double>(r.data() + (i - k), k + 1));
        // The short windows at the start count too; the first holds a single return, whose
        // deviation is 0, and lowers the mean.
        sum += current;
    }
    return ModelOutput{{"model", "local_volatility"},
                       {"current_local_vol", num(current)},
                       {"mean_local_vol", num(sum / static_cast<double>(n))},
                       {"note", "Local volatility estimated via rolling window"}};
}

}  // namespace vorak::models::volatility
