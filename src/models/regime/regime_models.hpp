#pragma once
// Models of the regime module: a single change point in the mean of the
// returns, two regimes split at the mean or at a threshold, a smooth
// transition weighting, and calm against turbulent periods by volatility or by
// the correlation with a second price series. Nothing is fitted by likelihood.

#include <span>

#include "models/runtime/result.hpp"

namespace vorak::models::regime {

// change_point.cpp
ModelResult change_point_detection(DataRows rows);

// threshold_split.cpp
// The values v >= threshold, and the values v < threshold, in their order; a
// NaN falls into neither list.
Series values_at_or_above_threshold(std::span<const double> values, double threshold);
Series values_below_threshold(std::span<const double> values, double threshold);
ModelResult markov_regime_switching(DataRows rows);
ModelResult threshold_autoregressive(DataRows rows);
// 1 / (1 + exp(-gamma |x - threshold|)) for each value: the distance is taken
// in absolute value, so the weights lie in [0.5, 1] for gamma >= 0.
Series star_transition_weights(std::span<const double> values, double threshold, double gamma);
ModelResult smooth_transition_autoregressive(DataRows rows);

// volatility_regimes.cpp
ModelResult markov_switching_garch(DataRows rows);
ModelResult clustering_based_regimes(DataRows rows);
ModelResult regime_switching_volatility(DataRows rows);

// correlation_regimes.cpp
ModelResult regime_switching_correlation(DataRows rows);

}  // namespace vorak::models::regime
