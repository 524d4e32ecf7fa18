#pragma once
// A quotient that a model guards against a missing divisor: 0 when the
// divisor is 0 or below, so that no balance sheet without (or with a negative)
// base answers an infinity. Unguarded quotients divide plainly and let num()
// write the infinity or NaN as null.

namespace vorak::models {

inline double guarded_quotient(double numerator, double divisor) {
    return divisor > 0.0 ? numerator / divisor : 0.0;
}

}  // namespace vorak::models
