#pragma once
// The period-by-period difference between a holding's returns and its
// benchmark's, for tracking errors and information ratios.

#include <span>

#include "models/runtime/result.hpp"

namespace vorak::models {

// portfolio[i] - benchmark[i] for i below the shorter length, in order. The
// two series are paired by position in their own lists, not by row; the
// longer one's later values are left out.
Series active_returns(std::span<const double> portfolio, std::span<const double> benchmark);

}  // namespace vorak::models
