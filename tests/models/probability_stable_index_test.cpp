// McCulloch's stable index against SciPy's implementation of the same method
// (scipy.stats._levy_stable._fitstart_S1, SciPy 1.10), evaluated on the
// quantiles i/1000 (i = 1..999) of three laws. The t(3) reference takes its
// quantiles solved (scipy.optimize.brentq) from the closed-form distribution
// function: scipy's own t.ppf is off by about 4e-10 at the quartiles, which
// moves alpha to 1.5397502424952032.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include "models/probability/probability_models.hpp"

namespace vorak::models::probability {
namespace {

template <class Quantile>
Series quantile_grid(Quantile q) {
    Series out;
    for (int i = 1; i <= 999; ++i) out.push_back(q(i / 1000.0));
    return out;
}

void expect_relative(double actual, double expected) { EXPECT_NEAR(actual, expected, 1e-12 * expected); }

TEST(StableIndex, QuantileGridsOfThreeLaws) {
    const Series normal = quantile_grid([](double p) { return boost::math::quantile(boost::math::normal(), p); });
    const Series cauchy = quantile_grid([](double p) { return std::tan(std::numbers::pi * (p - 0.5)); });
    const Series t3 = quantile_grid([](double p) { return boost::math::quantile(boost::math::students_t(3.0), p); });
    // The normal's spread ratio lies below the table: Gaussian.
    EXPECT_EQ(mcculloch_alpha(normal), 2.0);
    expect_relative(mcculloch_alpha(cauchy), 1.0143740571651751);
    expect_relative(mcculloch_alpha(t3), 1.5397502430046577);
}

TEST(StableIndex, SpreadRatioBeyondTheTableIsHeldAtItsLastRow) {
    // 21 values: q05, q25, q75, q95 sit at positions 1, 5, 15, 19; nu_alpha =
    // 100 / 2 = 50 and nu_beta = 0, so the row nu_alpha = 25 answers.
    Series s(21, 0.0);
    s[0] = -100.0;
    s[1] = -50.0;
    for (int i = 2; i <= 5; ++i) s[i] = -1.0;
    for (int i = 15; i <= 18; ++i) s[i] = 1.0;
    s[19] = 50.0;
    s[20] = 100.0;
    EXPECT_DOUBLE_EQ(mcculloch_alpha(s), 0.593);
}

}  // namespace
}  // namespace vorak::models::probability
