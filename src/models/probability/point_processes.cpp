// Counting processes on the returns: an event is a return beyond a threshold
// in magnitude, its time the return's position. Rates, gaps, a self-exciting
// kernel sum and a compound jump total are counted; no intensity is fitted by
// likelihood.
#include <algorithm>
#include <cmath>
#include <limits>

#include "models/probability/probability_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::probability {

// Turns returns into events by comparing magnitudes with a threshold, then derives rates, gaps and
// sums from the selected values or their positions. Models that need timing use the positions from
// hawkes_event_indices, compound_poisson needs the signed sizes, and cox_process uses no events
// but smooths over every return in order. The threshold's own sign is dropped, and the comparison
// is strict, so at threshold 0 each nonzero return is an event and a flat step is not. Time is
// counted in return positions, so rates are per observation.
Series values_above_abs_threshold(std::span<const double> values, double t) {
    Series out;
    for (double x : values) {
        if (std::abs(x) > std::abs(t)) out.push_back(x);
    }
    return out;
}

// Complements values_above_abs_threshold: a value equal to the threshold lands here, so no finite
// value is in both or neither. A NaN fails both comparisons and is dropped from both series.
Series values_within_abs_threshold(std::span<const double> values, double t) {
    Series out;
    for (double x : values) {
        if (std::abs(x) <= std::abs(t)) out.push_back(x);
    }
    return out;
}

// Positions come out strictly ascending, which the callers rely on when they subtract neighbouring
// unsigned indices without wrapping.
std::vector<std::size_t> hawkes_event_indices(std::span<const double> values, double t) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::abs(values[i]) > std::abs(t)) out.push_back(i);
    }
    return out;
}

ModelResult nonhomogeneous_poisson(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double t = param_f64(rows, "threshold", 0.0);
    // A window of 0 or 1 is raised to 2. The value counts the earlier returns looked back on, so
    // the default of 20 covers up to 21 returns including the current one.
    const std::uint64_t w = std::max<std::uint64_t>(param_u64(rows, "window", 20), 2);
    // A running count of events, so that the window (however large) drives no work.
    std::vector<std::size_t> events_before(r->size() + 1, 0);
    for (std::size_t i = 0; i < r->size(); ++i) {
        events_before[i + 1] = events_before[i] + (std::abs((*r)[i]) > std::abs(t) ? 1 : 0);
    }
    Series intensity;
    intensity.reserve(r->size());
    for (std::size_t i = 0; i < r->size(); ++i) {
        // The first returns have fewer predecessors, so the window shrinks to what exists and i -
        // k cannot go below 0.
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(w, i));
        // Counts events at positions i - k to i. For event flags 1, 0, 1, 0 and w = 2 the running
        // counts are 0, 1, 1, 2, 2; at i = 3 this is 2 - 1 = 1 event over 3 returns, about 0.33.
        // The first intensity is always 0 or 1, so it can set an end of the reported range.
        const std::size_t events = events_before[i + 1] - events_before[i - k];
        intensity.push_back(static_cast<double>(events) / static_cast<double>(k + 1));
    }
    // Both iterators are dereferenced below, so there must be at least one return.
    const auto [lowest, highest] = std::minmax_element(intensity.begin(), intensity.end());
    return ModelOutput{{"model", "nonhomogeneous_poisson"},
                       {"intensity_range", num_array(Series{*lowest, *highest})},
                       {"mean_intensity", num(mean(intensity))},
                       {"note", "Time-varying intensity estimated via rolling window"}};
}

ModelResult hawkes_process(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const std::vector<std::size_t> e = hawkes_event_indices(*r, param_f64(rows, "threshold", 0.0));
    const std::size_t m = e.size();
    // Below two events there is no pair, and the divisor pairs would be 0. This result is a set of
    // fixed values and leaves out branching_ratio and steady_state_intensity.
    if (m < 2) {
        return ModelOutput{{"model", "hawkes_process"}, {"alpha", 0.0}, {"beta", 1.0}, {"mu", 0.0},
                           {"n_events", m},         {"note", "Insufficient events to estimate Hawkes parameters"}};
    }
    const double n = static_cast<double>(r->size());
    const double events = static_cast<double>(m);
    const double mu = param_f64(rows, "mu", events / n);
    const double d = param_f64(rows, "decay", 10.0);
    // The kernel sum over all pairs j < k of exp(-(e_k - e_j)/d), in linear
    // time: A_k = sum over j < k of exp(-(e_k - e_j)/d) = exp(-(e_k - e_(k-1))/d) (1 + A_(k-1)).
    double s = 0.0;
    double a = 0.0;
    // With events at 0, 2 and 3 and d = 10, a is exp(-0.2) = 0.819, then exp(-0.1) * 1.819 =
    // 1.646, so s is 2.464 over three pairs.
    for (std::size_t k = 1; k < m; ++k) {
        a = std::exp(-static_cast<double>(e[k] - e[k - 1]) / d) * (1.0 + a);
        s += a;
    }
    const double pairs = events * (events - 1.0) / 2.0;
    // The average kernel value per pair times the event rate. Continuing the example with 10
    // returns: 2.464 / 3 * 0.3 is about 0.246. The cap below keeps 1 - alpha at 0.01 or more, so
    // the steady-state division stays finite for a finite mu.
    const double excitation = s / pairs * events / n;
    const double alpha = excitation < 0.99 ? excitation : 0.99;  // NaN too becomes 0.99
    return ModelOutput{{"model", "hawkes_process"},
                       {"alpha", num(alpha)},
                       {"beta", num(1.0 / d)},
                       {"branching_ratio", num(alpha)},
                       {"mu", num(mu)},
                       {"n_events", m},
                       {"steady_state_intensity", num(mu / (1.0 - alpha))}};
}

ModelResult renewal_process(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const std::vector<std::size_t> e = hawkes_event_indices(*r, param_f64(rows, "threshold", 0.0));
    Series gaps;
    // Yields one gap fewer than there are events; the stretches before the first and after the
    // last event are not counted. Events at 0, 2 and 3 give gaps 2 and 1, with mean 1.5.
    for (std::size_t k = 1; k < e.size(); ++k) gaps.push_back(static_cast<double>(e[k] - e[k - 1]));
    // Without a gap there is no mean inter-arrival time.
    const double mean_gap = gaps.empty() ? std::numeric_limits<double>::quiet_NaN() : mean(gaps);
    return ModelOutput{{"model", "renewal_process"},
                       {"mean_inter_arrival", num(mean_gap)},
                       {"n_events", e.size()},
                       {"var_inter_arrival", num(population_variance(gaps))}};
}

ModelResult poisson_process(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double t = param_f64(rows, "threshold", 0.0);
    const std::size_t events = hawkes_event_indices(*r, t).size();
    const double lambda = static_cast<double>(events) / static_cast<double>(r->size());
    // The reciprocal of the rate, not an average of observed gaps: 3 events in 10 returns give
    // 3.33 wherever they fall, unlike renewal_process. No events give infinity.
    const double inter_arrival = lambda > 0.0 ? 1.0 / lambda : std::numeric_limits<double>::infinity();
    return ModelOutput{{"model", "poisson_process"},
                       {"inter_arrival_mean", num(inter_arrival)},
                       {"lambda", num(lambda)},
                       {"n_events", events},
                       {"n_observations", r->size()},
                       {"threshold", num(t)}};
}

ModelResult compound_poisson(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    // Jumps keep their signs, so gains and losses offset each other in the mean and the total.
    const Series jumps = values_above_abs_threshold(*r, param_f64(rows, "threshold", 0.0));
    const double n = static_cast<double>(r->size());
    const double lambda = static_cast<double>(jumps.size()) / n;
    const double mean_jump = mean(jumps);
    // The empty sum is -0.0, as a sum of no terms.
    double total = -0.0;
    for (double x : jumps) total += x;
    // Since lambda * n is the jump count, expected_total agrees with total_return up to rounding
    // when there are jumps: 0.02 and -0.03 in 10 returns give 0.2 * -0.005 * 10 = -0.01 for both.
    return ModelOutput{{"model", "compound_poisson"},
                       {"expected_total", num(lambda * mean_jump * n)},
                       {"lambda", num(lambda)},
                       {"mean_jump_size", num(mean_jump)},
                       {"n_jumps", jumps.size()},
                       {"total_return", num(total)},
                       {"var_jump_size", num(population_variance(jumps))}};
}

ModelResult cox_process(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double lambda0 = param_f64(rows, "lambda0", 1.0);
    const double alpha = param_f64(rows, "alpha", 0.1);
    // The intensity follows the gross return |1 + r|, smoothed exponentially.
    double lambda = lambda0;
    // Order matters, as later returns weigh more. From 1.0 with alpha 0.1, a return of 0.05 gives
    // 0.105 + 0.9 = 1.005. An alpha of 0 keeps lambda0, and 1 leaves just the last gross return.
    for (double x : *r) lambda = alpha * std::abs(1.0 + x) + (1.0 - alpha) * lambda;
    return ModelOutput{{"model", "cox_process"},
                       {"base_intensity", num(lambda0)},
                       {"current_intensity", num(lambda)},
                       {"note", "Cox (doubly stochastic) process with intensity driven by volatility"},
                       {"volatility", num(population_std(*r))}};
}

}  // namespace vorak::models::probability
