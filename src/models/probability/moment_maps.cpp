// Levy-type laws described by the moments of the returns: the sample moments
// themselves and fixed method-of-moments maps to the NIG, variance-gamma and
// CGMY parameters. The maps are deliberate approximations; nothing is fitted
// by likelihood.
#include <cmath>

#include "models/probability/probability_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::probability {

// Reduces the returns to mean, population spread, skewness and kurtosis, then turns these numbers
// into parameters by closed formulas. Each model takes its returns from close_returns and hands a
// failure back before computing anything. Models that need the shape of the distribution go
// through return_moments, while subordinator and tempered_stable use only mean and spread; no
// state is kept between calls. The averaging here divides by n, in line with the population
// spread, and empty input gives 0/0, which is NaN.
double standardized_moment(std::span<const double> values, double m, double sd, int power) {
    double s = 0.0;
    for (double x : values) s += std::pow((x - m) / sd, power);
    return s / static_cast<double>(values.size());
}

namespace {

// The kurtosis is held raw, so a normal sample is near 3; code that needs the excess has to
// subtract 3 itself. The spread is in return units, while skew and kurt are scale-free.
struct ReturnMoments {
    double mean, sd, skew, kurt;
};

ReturnMoments return_moments(std::span<const double> r) {
    const double m = mean(r);
    const double sd = population_std(r);
    return {m, sd, standardized_moment(r, m, sd, 3), standardized_moment(r, m, sd, 4)};
}

}  // namespace

ModelResult levy_process(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const ReturnMoments mo = return_moments(*r);
    return ModelOutput{{"model", "levy_process"},
                       {"excess_kurtosis", num(mo.kurt - 3.0)},
                       {"mean", num(mo.mean)},
                       {"note", "Lévy process characterized by independent stationary increments. Higher moments "
                                "suggest non-Gaussian nature."},
                       {"skewness", num(mo.skew)},
                       {"variance", num(mo.sd * mo.sd)}};
}

ModelResult normal_inverse_gaussian(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const ReturnMoments mo = return_moments(*r);
    // The floor keeps the divisor positive for a series without spread. Skewness carries the sign:
    // skew -0.3 with sd 0.02 gives -0.3 / 0.06 = -5.
    const double beta = mo.skew / at_least(3.0 * mo.sd, 1e-10);
    // Raw kurtosis enters here: sd 0.02 and kurtosis 9 give 0.02 / sqrt(4) = 0.01. A sample's
    // kurtosis is at least 1, so the root stays above 1 and the floor of 0.1 acts only when
    // kurtosis is NaN. Building alpha below from beta squared plus a positive term keeps it above
    // |beta|; these numbers give sqrt(25 + 10000), about 100.1.
    const double delta = mo.sd / at_least(std::sqrt(mo.kurt / 3.0 + 1.0), 0.1);
    return ModelOutput{{"model", "normal_inverse_gaussian"},
                       {"alpha", num(std::sqrt(beta * beta + 1.0 / (delta * delta)))},
                       {"beta", num(beta)},
                       {"delta", num(delta)},
                       {"excess_kurtosis", num(mo.kurt - 3.0)},
                       {"mu", num(mo.mean)},
                       {"skewness", num(mo.skew)}};
}

ModelResult subordinator(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    return ModelOutput{{"model", "subordinator"},
                       {"mean", num(mean(*r))},
                       {"note", "Subordinator is a non-decreasing Lévy process used as time change."},
                       {"variance", num(population_variance(*r))}};
}

ModelResult cgmy(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const ReturnMoments mo = return_moments(*r);
    // Heavy tails (kurtosis above the normal's 3) take the lower activity index.
    const double y = mo.kurt > 3.0 ? 1.5 : 1.9;
    // Only C and Y respond to the data. G and M are equal constants, so the sign of the skewness
    // has no effect on the result, and a NaN kurtosis fails the comparison above and takes 1.9.
    return ModelOutput{{"model", "cgmy"},
                       {"C", num(2.0 * mo.sd)},
                       {"G", 10.0},
                       {"M", 10.0},
                       {"Y", y},
                       {"note", "CGMY parameters are approximate; full estimation requires maximum likelihood"}};
}

ModelResult variance_gamma(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const ReturnMoments mo = return_moments(*r);
    // With sd 0.02 and kurtosis 9 the excess is 6, so nu is 2 and sigma is sqrt(0.0004 / 1.5),
    // about 0.0163. Tails no heavier than the normal's would make nu zero or negative, hence its
    // floor of 0.01. The 0.1 floor under sigma matters only for a NaN excess, since a sample
    // excess is never below -2.
    const double excess = mo.kurt - 3.0;
    const double variance = mo.sd * mo.sd;
    return ModelOutput{{"model", "variance_gamma"},
                       {"excess_kurtosis", num(excess)},
                       {"mean", num(mo.mean)},
                       {"nu", num(at_least(excess / 3.0, 0.01))},
                       {"sigma", num(std::sqrt(variance / at_least(1.0 + excess / 12.0, 0.1)))},
                       {"theta", num(mo.mean)},
                       {"variance", num(variance)}};
}

ModelResult tempered_stable(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    return ModelOutput{{"model", "tempered_stable"},
                       {"mean", num(mean(*r))},
                       {"note", "Tempered stable process with exponential tempering. Parameters require MLE."},
                       {"volatility", num(population_std(*r))}};
}

}  // namespace vorak::models::probability
