// Causal and event designs on one close series.
#include <algorithm>

#include "models/runtime/caps.hpp"
#include "models/timeseries/regression_models.hpp"

namespace vorak::models::timeseries {

namespace {

// A position parameter counts closes; one past the last close is the most it
// can name.
Expected<std::uint64_t> close_position(DataRows rows, std::string_view key, std::size_t n) {
    // The default is the midpoint, rounded down: 7 closes give position 3, with three closes
    // before it and four from it on.
    const std::uint64_t position = param_u64(rows, key, n / 2);
    // Callers cut spans at this position, and a cut beyond n would be undefined behaviour.
    // Position n itself passes and leaves the later part empty.
    if (position > n) return count_cap_error(key, n);
    return position;
}

}  // namespace

ModelResult did(DataRows rows) {
    Expected<Series> read = extract_series(rows, "close");
    if (!read) return read.failure();
    const std::span<const double> y(*read);
    Expected<std::uint64_t> cutoff = close_position(rows, "cutoff", y.size());
    if (!cutoff) return cutoff.failure();
    // The close at the cutoff counts as post-treatment: the first part holds indices 0 to cutoff -
    // 1.
    const double pre = mean(y.first(*cutoff));
    const double post = mean(y.subspan(*cutoff));
    return ModelOutput{
        {"cutoff", *cutoff},
        {"difference_in_means", num(post - pre)},
        {"model", "did"},
        {"note", "Difference-in-Differences requires control group data for causal identification."},
        {"post_treatment_mean", num(post)},
        {"pre_treatment_mean", num(pre)}};
}

ModelResult regression_discontinuity(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    // This cutoff is a price level, by default the mean close, not a position as in did. It is
    // reported next to the line and does not enter the fit.
    const double cutoff = param_f64(rows, "cutoff", mean(data->y));
    Expected<LinearFit> fit = close_trend_fit(*data);
    if (!fit) return fit.failure();
    ModelOutput out = trend_line_members(*fit);
    out["cutoff"] = num(cutoff);
    out["model"] = "regression_discontinuity";
    out["note"] = "RDD requires a running variable and treatment assignment at cutoff.";
    return out;
}

ModelResult synthetic_control(DataRows rows) {
    return noted_trend_line(rows, "synthetic_control", "Synthetic control requires donor pool data.");
}

ModelResult event_study(DataRows rows) {
    Expected<Series> read = extract_series(rows, "close");
    if (!read) return read.failure();
    const std::span<const double> y(*read);
    const std::size_t n = y.size();
    Expected<std::uint64_t> event = close_position(rows, "event_index", n);
    if (!event) return event.failure();
    // The windows are cut to the series, so a wide window costs nothing extra.
    const std::uint64_t window = param_u64(rows, "window", 10);
    const std::uint64_t e = *event;
    // Compared before subtracting, because the unsigned e - window would wrap round when the
    // window reaches past the first close.
    const std::uint64_t start = window > e ? 0 : e - window;
    // Testing against n - e avoids the overflow that e + window could hit for a huge window; n - e
    // cannot wrap since close_position keeps e at or below n.
    const std::uint64_t end = window > n - e ? n : e + window;
    const std::span<const double> pre = y.subspan(start, e - start);
    const std::span<const double> post = y.subspan(e, end - e);

    // Near either end of the series the two sides differ in length, so only the shorter length is
    // paired. With n = 20, e = 3 and window = 10, pre has 3 closes, post has 10, and k is 3.
    const std::size_t k = std::min(pre.size(), post.size());
    Series diffs(k);
    // Pairs run forward from the start of each side, not outward from the event: in that example
    // y[3] - y[0], y[4] - y[1] and y[5] - y[2].
    for (std::size_t j = 0; j < k; ++j) diffs[j] = post[j] - pre[j];
    // With sides of equal length this matches the post mean minus the pre mean, up to rounding;
    // otherwise the unpaired closes count only in their own side's mean.
    return ModelOutput{{"car", num(mean(diffs))},
                       {"event_index", e},
                       {"model", "event_study"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"post_event_mean", num(mean(post))},
                       {"pre_event_mean", num(mean(pre))},
                       {"window", window}};
}

}  // namespace vorak::models::timeseries
