#pragma once
// The fall of a series from its running peak at every position, for the
// drawdown-based ratios and indices.

#include <span>

#include "models/runtime/result.hpp"

namespace vorak::models {

// d[i] = (peak[i] - v[i]) / peak[i] with peak[0] = v[0] and peak[i] the larger
// of peak[i-1] and v[i]; as long as the input. d[0] is 0, or NaN when v[0] is 0
// (0 / 0): callers that sum the drawdowns let that NaN show, while
// max_drawdown_of_series skips it.
Series drawdown_series(std::span<const double> values);

}  // namespace vorak::models
