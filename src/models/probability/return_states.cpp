// Two-state descriptions of the returns: up/down transition frequencies, a
// high/low volatility split at the mean, and bull/bear regimes with their
// sojourn times. States are labelled by fixed rules; no likelihood (Baum-Welch,
// Hamilton filter) is maximised.
#include <algorithm>
#include <cmath>
#include <vector>

#include "models/probability/probability_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::probability {

namespace {

using Labels = std::vector<bool>;

// Counts of consecutive pairs of returns by direction (up: r > 0).
struct DirectionTransitions {
    std::size_t uu = 0, ud = 0, du = 0, dd = 0;
};

DirectionTransitions direction_transitions(std::span<const double> r) {
    DirectionTransitions t;
    for (std::size_t i = 1; i < r.size(); ++i) {
        const bool from_up = r[i - 1] > 0.0;
        const bool to_up = r[i] > 0.0;
        if (from_up) {
            ++(to_up ? t.uu : t.ud);
        } else {
            ++(to_up ? t.du : t.dd);
        }
    }
    return t;
}

// The shares of the transitions out of one state; zeros for a state never left.
std::pair<double, double> transition_shares(std::size_t to_up, std::size_t to_down) {
    const std::size_t out = to_up + to_down;
    if (out == 0) return {0.0, 0.0};
    return {static_cast<double>(to_up) / static_cast<double>(out),
            static_cast<double>(to_down) / static_cast<double>(out)};
}

Labels labels_above_mean(std::span<const double> r, double m) {
    Labels bull;
    bull.reserve(r.size());
    for (double x : r) bull.push_back(x > m);
    return bull;
}

// The values whose label equals `wanted`, in order.
Series values_labelled(std::span<const double> values, const Labels& labels, bool wanted) {
    Series out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (labels[i] == wanted) out.push_back(values[i]);
    }
    return out;
}

std::size_t label_changes(const Labels& labels) {
    std::size_t changes = 0;
    for (std::size_t i = 1; i < labels.size(); ++i) changes += labels[i] != labels[i - 1] ? 1 : 0;
    return changes;
}

// {"count", "mean", "std"} of the returns in one state (mean 0 when empty).
ModelOutput state_summary(std::span<const double> values) {
    return ModelOutput{{"count", values.size()}, {"mean", num(mean(values))}, {"std", num(population_std(values))}};
}

// Changes per step between neighbours: NaN (null) for a single return.
double change_rate(std::size_t changes, std::size_t n) {
    return static_cast<double>(changes) / static_cast<double>(n - 1);
}

}  // namespace

ModelResult bayesian_network(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const DirectionTransitions t = direction_transitions(*r);
    const auto [up_up, down_up] = transition_shares(t.uu, t.ud);
    const auto [up_down, down_down] = transition_shares(t.du, t.dd);
    return ModelOutput{{"model", "bayesian_network"},
                       {"n_observations", r->size()},
                       {"transition_probabilities",
                        {{"p_down_given_down", num(down_down)},
                         {"p_down_given_up", num(down_up)},
                         {"p_up_given_down", num(up_down)},
                         {"p_up_given_up", num(up_up)}}}};
}

ModelResult markov_chain(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    std::size_t n_up = 0;
    for (double x : *r) n_up += x > 0.0 ? 1 : 0;
    // Each row is divided by the transitions out of its state, so that a row
    // of a state that is left sums to 1 (the last return has no successor).
    const DirectionTransitions t = direction_transitions(*r);
    const auto [up_up, up_down] = transition_shares(t.uu, t.ud);
    const auto [down_up, down_down] = transition_shares(t.du, t.dd);
    const double share_up = static_cast<double>(n_up) / static_cast<double>(r->size());
    return ModelOutput{{"model", "markov_chain"},
                       {"states", {"up", "down"}},
                       {"stationary_distribution", num_array(Series{share_up, 1.0 - share_up})},
                       {"transition_matrix", {num_array(Series{up_up, up_down}), num_array(Series{down_up, down_down})}}};
}

ModelResult hidden_markov(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double m = mean(*r);
    Labels high;
    high.reserve(r->size());
    for (double x : *r) high.push_back(std::abs(x) > std::abs(m));
    return ModelOutput{{"model", "hidden_markov"},
                       {"high_vol_state", state_summary(values_above_abs_threshold(*r, m))},
                       {"low_vol_state", state_summary(values_within_abs_threshold(*r, m))},
                       {"n_states", 2},
                       {"note", "Simplified 2-state HMM estimated via moment matching. Full Baum-Welch requires iterative EM."},
                       {"transition_probability", num(change_rate(label_changes(high), r->size()))}};
}

ModelResult semi_markov(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const Labels bull = labels_above_mean(*r, mean(*r));
    // Runs of one label and the sum of their lengths, per label (bear, bull);
    // the sums start from -0.0, so a label without runs keeps -0.0.
    std::size_t runs[2] = {0, 0};
    double total[2] = {-0.0, -0.0};
    std::size_t start = 0;
    for (std::size_t i = 1; i <= bull.size(); ++i) {
        if (i == bull.size() || bull[i] != bull[start]) {
            const int label = bull[start] ? 1 : 0;
            ++runs[label];
            total[label] += static_cast<double>(i - start);
            start = i;
        }
    }
    auto regime = [&](int label) {
        const double duration = total[label] / static_cast<double>(std::max<std::size_t>(runs[label], 1));
        return ModelOutput{{"count", runs[label]}, {"mean_duration", num(duration)}};
    };
    return ModelOutput{{"model", "semi_markov"},
                       {"bear_regime", regime(0)},
                       {"bull_regime", regime(1)},
                       {"note", "Semi-Markov: sojourn times estimated from regime durations"}};
}

ModelResult markov_switching(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const Labels bull = labels_above_mean(*r, mean(*r));
    return ModelOutput{{"model", "markov_switching"},
                       {"current_regime", bull.back() ? "bull" : "bear"},
                       {"n_regimes", 2},
                       {"regimes",
                        {{"bear", state_summary(values_labelled(*r, bull, false))},
                         {"bull", state_summary(values_labelled(*r, bull, true))}}},
                       {"transition_rate", num(change_rate(label_changes(bull), r->size()))}};
}

}  // namespace vorak::models::probability
