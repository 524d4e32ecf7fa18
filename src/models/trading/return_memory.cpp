// Whether the log returns of the closes trend or revert: a single-window
// rescaled-range estimate of the Hurst exponent, and an Ornstein-Uhlenbeck fit
// of the change of the return on its previous level. No multi-scale R/S fit
// and no likelihood estimate.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "models/runtime/band_signal.hpp"
#include "models/runtime/mean_reversion.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/runtime/tests.hpp"
#include "models/trading/trading_models.hpp"

namespace vorak::models::trading {

ModelResult hurst_exponent(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    Expected<Series> returns = log_returns(*close);
    if (!returns) return returns.failure();
    const Series& r = *returns;
    const std::size_t m = r.size();

    // Range of the cumulative deviations from the mean (no leading zero).
    const double m_r = mean(r);
    double cumulative = 0.0;
    double lowest = INFINITY;
    double highest = -INFINITY;
    for (double value : r) {
        cumulative += value - m_r;
        lowest = std::min(lowest, cumulative);
        highest = std::max(highest, cumulative);
    }
    const double s = sample_std(r);
    const bool flat = !(s > 0.0) || zero_up_to_rounding(s, m, return_term_scale(r));
    const double rs = flat ? 1.0 : (highest - lowest) / s;
    // One window over the whole series; constant prices give RS 1 and so H 0.
    const double h = m >= 2 && rs > 0.0
                         ? std::clamp(std::log(rs) / std::log(static_cast<double>(m)), 0.0, 1.0)
                         : 0.5;
    return ModelOutput{{"model", "hurst_exponent"},
                       {"hurst", num(h)},
                       {"interpretation", band_signal(h, 0.5, "trending", 0.5, "mean_reverting", "random_walk")}};
}

ModelResult ou_mean_reversion(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    Expected<Series> returns = log_returns(*close);
    if (!returns) return returns.failure();
    // Two coefficients need three changes of the return, that is five closes.
    if (close->size() < 5) return ModelError{"need at least 5 data points for the Ornstein-Uhlenbeck fit"};
    const Series& r = *returns;
    const std::span<const double> level = std::span(r).first(r.size() - 1);
    // With five closes or more the design [1, r[i]] loses its rank only when
    // the returns are constant (up to rounding), as under steady compounding:
    // there is no deviation from the mean to revert, which is the slope 0.
    const Series terms{0.0, return_term_scale(level)};
    Expected<Series> fit = ols_coefficients(linear_design_rows(level), first_differences(r), terms);
    const double a = fit ? (*fit)[0] : 0.0;
    const double b = fit ? (*fit)[1] : 0.0;

    // 0 - b, not -b: a slope of exactly 0 reads as a kappa of 0.0, not -0.0.
    ModelOutput out{{"model", "ou_mean_reversion"}, {"kappa", num(0.0 - b)}};
    constexpr double kNoSpeed = 1e-10;
    if (b < -kNoSpeed) {
        const double mu = a / -b;
        // The standardised distance of the last return from the long-run mean.
        const double z = (r.back() - mu) / sample_std(r);
        out["half_life"] = num(reversion_half_life(b, kNoSpeed));
        out["mu"] = num(mu);
        out["z_score"] = num(z);
        out["signal"] = band_signal(z, 2.0, "short", -2.0, "long", "flat");
    } else {
        // A flat or growing deviation has no long-run mean to revert to. The
        // fitted level a / -b is still written while the slope is measurable;
        // a slope of about 0 leaves only the mean return.
        out["half_life"] = nullptr;
        out["note"] = kNoMeanReversionNote;
        out["mu"] = num(b > kNoSpeed ? a / -b : mean(r));
        out["z_score"] = num(0.0);
        out["signal"] = "flat";
    }
    return out;
}

}  // namespace vorak::models::trading
