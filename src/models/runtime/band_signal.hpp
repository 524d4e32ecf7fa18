#pragma once
// The three-way signal of a value against a band: above the upper bound, below
// the lower bound, or inside. Both bounds are strict, so a value on a bound
// (and a NaN) falls inside.

namespace vorak::models {

constexpr const char* band_signal(double value, double upper, const char* above, double lower, const char* below,
                                  const char* inside) {
    if (value > upper) return above;
    if (value < lower) return below;
    return inside;
}

}  // namespace vorak::models
