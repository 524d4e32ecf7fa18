// Returns split into two regimes: at their mean (answering the Markov and
// hidden-Markov names without fitting a chain), at a given threshold, and
// weighted smoothly around a threshold. No transition matrix is estimated.
#include <cmath>
#include <cstddef>

#include "models/regime/regime_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::regime {

// Splits returns into regimes and summarises each side. This function and values_below_threshold
// are complements: for a threshold that is not NaN, each ordinary value lands in exactly one list,
// and a value equal to the threshold lands here. The Markov model passes them the mean of the
// returns and the threshold model a parameter, while the smooth model skips the split and weights
// every return by its distance from the threshold.
Series values_at_or_above_threshold(std::span<const double> values, double threshold) {
    Series out;
    for (double v : values) {
        if (v >= threshold) out.push_back(v);
    }
    return out;
}

Series values_below_threshold(std::span<const double> values, double threshold) {
    Series out;
    for (double v : values) {
        if (v < threshold) out.push_back(v);
    }
    return out;
}

ModelResult markov_regime_switching(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const Series& r = *returns;
    const std::size_t n = r.size();
    if (n < 10) return ModelError{"need at least 10 data points"};
    const double m = mean(r);
    // A constant series has no two sides, and rounding in the mean alone would decide where its
    // values fall, so the deviation is tested against a rounding tolerance instead of exact zero.
    if (zero_up_to_rounding(std::sqrt(population_variance(r)), n, return_term_scale(r))) {
        return ModelError{"zero return variance"};
    }

    const Series high = values_at_or_above_threshold(r, m);
    const Series low = values_below_threshold(r, m);
    std::size_t switches = 0;
    for (std::size_t k = 1; k < n; ++k) {
        // Uses the same >= test as the lists, so a return equal to the mean counts as regime 1
        // throughout.
        if ((r[k - 1] >= m) != (r[k] >= m)) ++switches;
    }
    // The transition probability pools both directions over the n - 1 neighbouring pairs: 3
    // switches among 10 returns give 3 / 9 = 0.333.
    return ModelOutput{{"model", "markov_regime_switching"},
                       {"n_regimes", 2u},
                       {"regime_1_mean", num(mean(high))},
                       {"regime_2_mean", num(mean(low))},
                       {"regime_1_std", num(population_std(high))},
                       {"regime_2_std", num(population_std(low))},
                       {"transition_probability", num(static_cast<double>(switches) / static_cast<double>(n - 1))},
                       {"current_regime", r.back() >= m ? 1u : 2u},
                       {"regime_1_fraction", num(static_cast<double>(high.size()) / static_cast<double>(n))}};
}

// With the default threshold of 0 the split separates losses from the rest, and a zero return
// counts as above. One list is empty when all returns lie on one side.
ModelResult threshold_autoregressive(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double threshold = param_f64(rows, "threshold", 0.0);
    const Series above = values_at_or_above_threshold(*returns, threshold);
    const Series below = values_below_threshold(*returns, threshold);
    return ModelOutput{{"model", "threshold_autoregressive"},
                       {"threshold", num(threshold)},
                       {"n_above", above.size()},
                       {"n_below", below.size()},
                       {"mean_above", num(mean(above))},
                       {"mean_below", num(mean(below))},
                       {"current_regime", returns->back() >= threshold ? "above" : "below"}};
}

Series star_transition_weights(std::span<const double> values, double threshold, double gamma) {
    Series out;
    out.reserve(values.size());
    // Returns equally far above and below the threshold weigh the same. At the threshold the
    // weight is 0.5; a distance of 0.02 gives about 0.505 with gamma 1 and 0.881 with gamma 100.
    for (double x : values) out.push_back(1.0 / (1.0 + std::exp(-gamma * std::abs(x - threshold))));
    return out;
}

ModelResult smooth_transition_autoregressive(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double threshold = param_f64(rows, "threshold", 0.0);
    const double gamma = param_f64(rows, "gamma", 1.0);
    const Series w = star_transition_weights(*returns, threshold, gamma);
    // The smooth mean averages return times weight without dividing by the sum of the weights, so
    // weights near 0.5 give about half the plain mean.
    return ModelOutput{{"model", "smooth_transition_autoregressive"},
                       {"threshold", num(threshold)},
                       {"gamma", num(gamma)},
                       {"avg_transition_weight", num(mean(w))},
                       {"smooth_regime_mean", num(mean(elementwise_product(*returns, w)))}};
}

}  // namespace vorak::models::regime
