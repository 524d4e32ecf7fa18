// Tracking error, information ratio, appraisal ratio, upside and downside
// capture against a benchmark level series; Jensen's alpha against a given
// market return; active share over two weight columns. Benchmark columns are
// levels whose returns are taken like those of "close".
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "models/performance/performance_models.hpp"
#include "models/runtime/active_returns.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::performance {

namespace {

struct AgainstBenchmark {
    Series returns;            // r, of the close prices
    Series benchmark_returns;  // rb, of the benchmark levels
};

// The close returns and the returns of the level column `key`. Without a
// numeric `key` the close prices themselves are the benchmark, so every
// active return is 0 (never the close returns taken for levels).
Expected<AgainstBenchmark> read_against_benchmark(DataRows rows, std::string_view key) {
    auto h = read_price_history(rows);
    if (!h) return h.failure();
    auto levels = extract_nonempty_series(rows, key);
    auto rb = simple_returns(levels ? *levels : h->prices);
    if (!rb) return rb.failure();
    return AgainstBenchmark{std::move(h->returns), std::move(*rb)};
}

constexpr std::string_view kBenchmarkLevels = "benchmark";
constexpr std::string_view kBenchmarkReturnLevels = "benchmark_returns";

enum class Side { up, down };

bool on_side(double benchmark_return, Side side) {
    return side == Side::up ? benchmark_return > 0.0 : benchmark_return < 0.0;
}

// The mean portfolio return of the paired periods whose benchmark return lies
// on `side`, over the mean of all benchmark returns on that side (the whole
// benchmark series, also past the paired periods).
double capture_ratio(const AgainstBenchmark& b, Side side) {
    const std::size_t k = std::min(b.returns.size(), b.benchmark_returns.size());
    Series portfolio_part;
    for (std::size_t i = 0; i < k; ++i) {
        if (on_side(b.benchmark_returns[i], side)) portfolio_part.push_back(b.returns[i]);
    }
    Series benchmark_part;
    for (double x : b.benchmark_returns) {
        if (on_side(x, side)) benchmark_part.push_back(x);
    }
    if (benchmark_part.empty()) return 0.0;
    const double mb = mean(benchmark_part);
    return mb == 0.0 ? 0.0 : mean(portfolio_part) / mb;
}

ModelResult capture(DataRows rows, Side side, std::string_view model) {
    auto b = read_against_benchmark(rows, kBenchmarkLevels);
    if (!b) return b.failure();
    return ModelOutput{{"model", model}, {"capture_ratio", num(capture_ratio(*b, side))}};
}

// True when the residual scatter is no more than the rounding of the terms
// that formed the residuals (the returns, rounded at about 1 + |r| each, the
// intercept and the slope times the market's excess return): the line passes
// through every point (always so for two periods), and a ratio over that
// scatter would be rounding noise.
bool exact_fit(double scatter, std::span<const double> x, std::span<const double> y, const LinearFit& fit,
               double rf) {
    double scale = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double x_terms = 1.0 + std::fabs(rf) + std::fabs(x[i]);
        scale = std::max(scale, 1.0 + std::fabs(y[i]) + std::fabs(fit.intercept) + std::fabs(fit.slope) * x_terms);
    }
    return zero_up_to_rounding(scatter, x.size(), scale);
}

Series weights_or_one(DataRows rows, std::string_view key) {
    auto w = extract_nonempty_series(rows, key);
    return w ? std::move(*w) : Series{1.0};
}

}  // namespace

ModelResult tracking_error(DataRows rows) {
    auto b = read_against_benchmark(rows, kBenchmarkLevels);
    if (!b) return b.failure();
    const double te = sample_std(active_returns(b->returns, b->benchmark_returns));
    return ModelOutput{{"model", "tracking_error"}, {"tracking_error", num(te)}};
}

ModelResult information_ratio(DataRows rows) {
    // Despite its name the column holds levels.
    auto b = read_against_benchmark(rows, kBenchmarkReturnLevels);
    if (!b) return b.failure();
    const Series a = active_returns(b->returns, b->benchmark_returns);
    const double te = sample_std(a);
    const double mean_active = mean(a);
    // Active returns that differ only by rounding track the benchmark exactly.
    const double scale = return_term_scale(b->returns) + return_term_scale(b->benchmark_returns);
    const bool tracks = !(te > 0.0) || zero_up_to_rounding(te, a.size(), scale);
    const double ir = tracks ? 0.0 : mean_active / te;
    return ModelOutput{{"model", "information_ratio"},
                       {"ir", num(ir)},
                       {"mean_active_return", num(mean_active)},
                       {"tracking_error", num(te)}};
}

ModelResult appraisal_ratio(DataRows rows) {
    auto b = read_against_benchmark(rows, kBenchmarkLevels);
    if (!b) return b.failure();
    const double rf = param_f64(rows, "rf", 0.0);
    const std::size_t k = std::min(b->returns.size(), b->benchmark_returns.size());
    // Only the benchmark side is an excess return; the portfolio returns enter as they are.
    Series x;
    x.reserve(k);
    for (std::size_t i = 0; i < k; ++i) x.push_back(b->benchmark_returns[i] - rf);
    const std::span<const double> y(b->returns.data(), k);
    auto fit = simple_linear_regression(x, y, {excess_return_term_scale(x, rf), return_term_scale(y)});
    if (!fit) return fit.failure();
    Series residuals;
    residuals.reserve(k);
    for (std::size_t i = 0; i < k; ++i) residuals.push_back(y[i] - fit->intercept - fit->slope * x[i]);
    const double s = sample_std(residuals);
    const double appraisal = s > 0.0 && !exact_fit(s, x, y, *fit, rf) ? fit->intercept / s : 0.0;
    return ModelOutput{{"model", "appraisal_ratio"}, {"alpha", num(fit->intercept)}, {"appraisal_ratio", num(appraisal)}};
}

ModelResult upside_capture(DataRows rows) { return capture(rows, Side::up, "upside_capture"); }

ModelResult downside_capture(DataRows rows) { return capture(rows, Side::down, "downside_capture"); }

ModelResult jensen_alpha(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double m = mean(*r);
    const double rf = param_f64(rows, "rf", 0.0);
    const double beta = param_f64(rows, "beta", 1.0);
    // Without a market return the holding is its own market: alpha 0.
    const double market = param_f64(rows, "market_return", m);
    const double alpha = (m - rf) - beta * (market - rf);
    return ModelOutput{{"model", "jensen_alpha"}, {"alpha", num(alpha)}, {"beta", num(beta)}};
}

ModelResult active_share(DataRows rows) {
    // The weights are taken as given: neither normalised nor checked to sum to 1.
    const Series w = weights_or_one(rows, "portfolio_weights");
    const Series v = weights_or_one(rows, "benchmark_weights");
    double sum = -0.0;
    for (double d : active_returns(w, v)) sum += std::fabs(d);
    return ModelOutput{{"model", "active_share"}, {"active_share", num(0.5 * sum)}};
}

}  // namespace vorak::models::performance
