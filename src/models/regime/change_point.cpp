// The single change point in the mean of the returns: the split that
// maximises the standardised difference of the side means. The side moments
// come from one forward and one backward running pass, so the scan is linear
// in the number of returns; no Bayesian posterior is computed.
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "models/regime/regime_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::regime {

namespace {

// Running mean and sum of squared deviations (Welford) of a growing sample.
struct RunningMoments {
    double mean = 0.0;
    double m2 = 0.0;
    std::size_t count = 0;

    void add(double x) {
        ++count;
        const double delta = x - mean;
        mean += delta / static_cast<double>(count);
        m2 += delta * (x - mean);
    }
};

// moments[k]: the moments of the first k values (forward) or of the last k
// values (backward), for k = 0 .. n.
std::vector<RunningMoments> prefix_moments(std::span<const double> r, bool backward) {
    std::vector<RunningMoments> out(r.size() + 1);
    RunningMoments running;
    for (std::size_t k = 0; k < r.size(); ++k) {
        running.add(backward ? r[r.size() - 1 - k] : r[k]);
        out[k + 1] = running;
    }
    return out;
}

}  // namespace

ModelResult change_point_detection(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const Series& r = *returns;
    const std::size_t n = r.size();
    if (n < 10) return ModelError{"need at least 10 data points"};

    const std::vector<RunningMoments> left = prefix_moments(r, false);
    const std::vector<RunningMoments> right = prefix_moments(r, true);
    const double nd = static_cast<double>(n);
    std::size_t best_index = n / 2;
    double best = -std::numeric_limits<double>::infinity();
    // The left side holds at least 5 returns, the right side at least 6.
    for (std::size_t i = 5; i + 6 <= n; ++i) {
        const RunningMoments& l = left[i];
        const RunningMoments& rt = right[n - i];
        const double li = static_cast<double>(i);
        const double ri = static_cast<double>(n - i);
        const double var_l = l.m2 / li;
        const double var_r = rt.m2 / ri;
        const double pooled = std::sqrt((var_l * li + var_r * ri) / nd);
        if (!(pooled > 1e-12)) continue;
        const double statistic = std::abs(l.mean - rt.mean) / pooled * std::sqrt(li * ri) / nd;
        if (statistic > best) {
            best = statistic;
            best_index = i;
        }
    }
    const std::span<const double> all(r);
    return ModelOutput{{"model", "change_point_detection"},
                       {"change_point_index", best_index},
                       {"change_point_strength", num(best)},
                       {"mean_before", num(mean(all.first(best_index)))},
                       {"mean_after", num(mean(all.subspan(best_index)))}};
}

}  // namespace vorak::models::regime
