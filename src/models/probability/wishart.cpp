// The 2x2 covariance of the close returns and the relative volume changes,
// from adjacent rows that both carry a close and a volume. One sample
// covariance (divisor n); no Wishart dynamics are fitted.
#include <cmath>
#include <limits>

#include "models/probability/probability_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::probability {

namespace {

// The numeric `key` of row i; a JSON number is never NaN, so NaN marks its absence.
double row_number(DataRows rows, std::size_t i, std::string_view key) {
    return param_f64(rows.subspan(i, 1), key, std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

ModelResult wishart_process(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    auto r = simple_returns(*closes);
    if (!r) return r.failure();
    // A return and a volume change belong together only when they span the
    // same two rows; a row lacking either value breaks the chain there. A zero
    // close cannot divide here: simple_returns refused it above.
    Series dr;
    Series dv;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const double close_a = row_number(rows, i, "close");
        const double close_b = row_number(rows, i + 1, "close");
        const double volume_a = row_number(rows, i, "volume");
        const double volume_b = row_number(rows, i + 1, "volume");
        if (std::isnan(close_a) || std::isnan(close_b) || std::isnan(volume_b) || !(volume_a > 0.0)) continue;
        dr.push_back(close_b / close_a - 1.0);
        dv.push_back(volume_b / volume_a - 1.0);
    }
    if (dr.size() <= 1) return ModelError{"need close and volume for Wishart process"};
    // Returns or volume changes that vary by no more than their rounding (a
    // steady growth) have no variance, as exactly equal changes have none.
    const double var_r = returns_steady(dr) ? 0.0 : population_variance(dr);
    const double var_v = returns_steady(dv) ? 0.0 : population_variance(dv);
    // Either series constant (up to the rounding of a ratio, at the size of
    // 1 + r): no correlation, and no covariance.
    auto corr = pearson_correlation(dr, dv, {return_term_scale(dr), return_term_scale(dv)});
    const double cov = std::sqrt(var_v) * (std::sqrt(var_r) * (corr ? *corr : 0.0));
    return ModelOutput{{"model", "wishart_process"},
                       {"covariance_matrix", {num_array(Series{var_r, cov}), num_array(Series{cov, var_v})}},
                       {"n_observations", dr.size()},
                       {"note", "Wishart process: matrix-valued diffusion for covariance dynamics"}};
}

}  // namespace vorak::models::probability
