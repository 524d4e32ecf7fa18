// Market-wide behaviour read off one return series: herding from the spread
// against the mean, noise trading from the tails, and a contrarian signal of
// a sentiment score. One series stands in for the cross-section.
#include <cmath>

#include "models/behavioral/behavioral_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::behavioral {

namespace {

// The "returns" column when it holds at least two numbers, else the simple
// returns of the closes, whose errors then answer.
Expected<Series> return_series(DataRows rows) {
    auto returns = extract_series(rows, "returns");
    if (returns) return returns;
    return close_returns(rows);
}

}  // namespace

ModelResult herding(DataRows rows) {
    auto returns = return_series(rows);
    if (!returns) return returns.failure();
    if (returns->size() < 5) return ModelError{"need at least 5 data points"};
    const double m = mean(*returns);
    const double s = population_std(*returns);
    // The small constant keeps a zero mean from dividing by zero.
    return ModelOutput{{"cross_sectional_dispersion", num(s / (std::abs(m) + 1e-10))},
                       {"lsv_measure", num(std::abs(std::abs(m) - 0.5 * s))},
                       {"mean_return", num(m)},
                       {"model", "herding"},
                       {"return_volatility", num(s)}};
}

ModelResult noise_trader(DataRows rows) {
    auto returns = return_series(rows);
    if (!returns) return returns.failure();
    const Series& r = *returns;
    const double m = mean(r);
    const double s = population_std(r);
    const double v = s * s;
    double m4 = 0.0;
    for (double x : r) m4 += std::pow(x - m, 4);
    m4 /= static_cast<double>(r.size());
    // Plain kurtosis, 3 for normal returns; a series without spread has no
    // tails and counts as 0 both ways.
    const bool spread = v > 0.0 && !zero_up_to_rounding(s, r.size(), return_term_scale(r));
    const double kurtosis = spread ? m4 / (v * v) : 0.0;
    const double excess_kurtosis = spread ? kurtosis - 3.0 : 0.0;
    const double fraction = std::fmin(std::fmax(kurtosis - 3.0, 0.0) / 10.0, 1.0);
    return ModelOutput{{"excess_kurtosis", num(excess_kurtosis)},
                       {"fat_tails", kurtosis > 3.0},
                       {"model", "noise_trader"},
                       {"noise_fraction_estimate", num(fraction)}};
}

ModelResult sentiment(DataRows rows) {
    // The series is still required, with its errors, though only one score
    // is given: a constant score has no correlation with anything, so the
    // member is 0 rather than a number made of rounding.
    auto returns = return_series(rows);
    if (!returns) return returns.failure();
    const double score = param_f64(rows, "sentiment_score", 0.0);
    // Contrarian: high sentiment is read as bearish.
    const char* signal = score > 0.5 ? "bearish" : score < -0.5 ? "bullish" : "neutral";
    return ModelOutput{{"contrarian_signal", signal},
                       {"model", "sentiment_models"},
                       {"sentiment", num(score)},
                       {"sentiment_return_correlation", 0.0}};
}

}  // namespace vorak::models::behavioral
