#pragma once
// The half-life of a fitted reversion to a mean, shared by the models that
// regress the change of a series on its previous level.

#include <string_view>

namespace vorak::models {

// The note of an answer whose series shows no reversion, so that its
// half-life is null.
inline constexpr std::string_view kNoMeanReversionNote = "No mean reversion was found, so there is no half-life.";

// ln 2 / (-slope), in observations, for the slope b of the change on the
// previous level: a deviation shrinks by about -b of itself per step (the
// first-order reading, used for every b < 0). NaN (null in a result) unless
// slope < -threshold: a flat or growing deviation never halves.
double reversion_half_life(double slope, double threshold);

}  // namespace vorak::models
