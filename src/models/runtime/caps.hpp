#pragma once
// Bounds on the work that request values can ask for. Every count parameter
// taken from the data (orders, lags, periods, steps, iterations, windows,
// particles, terms) goes through param_count, so that no single model call
// can hang a worker or exhaust memory, whatever the request says.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models {

// Caps shared by the modules. A request body is at most 2 MiB, so a series
// holds at most a few hundred thousand values; these keep one call within
// about a second and well under 256 MiB.
inline constexpr std::uint64_t kMaxOrder = 50;          // AR/MA/VAR orders, polynomial degrees
inline constexpr std::uint64_t kMaxLags = 1000;         // lags, periods, horizons of a model
inline constexpr std::uint64_t kMaxIterations = 10000;  // iterations of an estimator
inline constexpr std::uint64_t kMaxSteps = 5000;        // tree steps (O(steps^2) work)
inline constexpr std::uint64_t kMaxTerms = 1000;        // series terms
inline constexpr std::uint64_t kMaxPaths = 100000;      // simulated paths or particles
inline constexpr std::uint64_t kMaxWindow = 1000000;    // rolling windows (bounded by the data anyway)
// Windows recomputed at every position: the work is rows x window (O(n w)).
inline constexpr std::uint64_t kMaxRollingWindow = 1000;
// Loops of one step per unit (one period, one round of propagation).
inline constexpr std::uint64_t kMaxPropagationSteps = 1000000;
// Averaging dates of an Asian option: O(1) work, a bound on what is plausible.
inline constexpr std::uint64_t kMaxFixings = 1000000;
// Particles per call, and particles times observations: each particle step
// costs a hash and an exponential, so this keeps a call well under a second.
inline constexpr std::uint64_t kMaxParticles = 10000;
inline constexpr std::uint64_t kMaxParticleSteps = 10000000;
// Spline knots: each adds a design column and the normal equations cost n K^2.
inline constexpr std::uint64_t kMaxKnots = 50;
// Kernel smoothers and windowed fits cost up to n^2 operations.
inline constexpr std::uint64_t kMaxSmootherPoints = 10000;
// Work budgets of counts whose every unit revisits each point (see
// param_count_per_point): each Huber pass sorts the n residuals and each
// RANSAC iteration scores every point; both keep a call within about a second.
inline constexpr std::uint64_t kHuberPassBudget = 6000000;
inline constexpr std::uint64_t kRansacScoreBudget = 500000000;
// Bidders of an auction: one key lookup and one value each, linear work.
inline constexpr std::uint64_t kMaxBidders = 100000;

// param_u64 with a cap: a value above `cap` is refused with
// "'{key}' must be at most {cap}"; a missing or mistyped value gives `fallback`.
Expected<std::uint64_t> param_count(DataRows rows, std::string_view key, std::uint64_t fallback,
                                    std::uint64_t cap);

// A count whose every unit costs work proportional to n: capped at `cap`, and
// lower for long series so that count * n stays within `budget`.
Expected<std::uint64_t> param_count_per_point(DataRows rows, std::string_view key, std::uint64_t fallback,
                                              std::uint64_t cap, std::size_t n, std::uint64_t budget);

// The error text of a count above its cap.
ModelError count_cap_error(std::string_view key, std::uint64_t cap);

// Conversions of a computed double to an integer that saturate at the ends of
// the target range (NaN gives 0) instead of overflowing.
inline std::uint64_t saturating_u64(double value) {
    if (!(value > 0.0)) return 0;
    if (value >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

inline std::int64_t saturating_i64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (value < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

}  // namespace vorak::models
