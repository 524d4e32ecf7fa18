// Polynomial regression of the closes on the time index keeps its digits at
// high degree: r_squared and the coefficients against exact references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "models/runtime/registry.hpp"

VORAK_DECLARE_MODULE(timeseries)

namespace vorak::models {
namespace {

// The closes round(100 + 10 sin(i / period) + i mod 7, 3), the first row
// carrying the degree.
std::vector<DataRow> sine_closes(std::size_t n, double period, std::uint64_t degree) {
    std::vector<DataRow> rows;
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 100.0 + 10.0 * std::sin(static_cast<double>(i) / period) + static_cast<double>(i % 7);
        rows.push_back({{"close", std::floor(x * 1000.0 + 0.5) / 1000.0}});
    }
    rows.front()["degree"] = degree;
    return rows;
}

std::vector<DataRow> with_degree(const std::vector<double>& closes, std::uint64_t degree) {
    std::vector<DataRow> rows;
    for (double c : closes) rows.push_back({{"close", c}});
    rows.front()["degree"] = degree;
    return rows;
}

// A Gaussian random walk of 60 closes rounded to cents (numpy, seed 2024).
const std::vector<double> kWalk{
    100.0,  101.03, 102.67, 103.82, 102.85, 101.46, 101.53, 102.39, 102.9,  104.71, 105.46, 106.1,
    105.37, 104.26, 105.74, 105.79, 106.6,  105.22, 104.78, 103.49, 102.71, 103.61, 102.13, 101.6,
    101.76, 101.09, 100.84, 100.62, 101.04, 100.61, 100.88, 100.94, 101.36, 101.58, 103.24, 102.58,
    103.78, 103.38, 102.42, 103.63, 103.19, 102.8,  101.41, 99.31,  99.94,  98.77,  99.55,  101.4,
    101.29, 100.16, 100.55, 101.31, 101.05, 101.07, 102.41, 103.68, 104.39, 103.52, 103.47, 104.07};

ModelOutput fit(const std::vector<DataRow>& rows) {
    ModelResult r = timeseries::dispatch("polynomial_regression", "forecast", rows, 1);
    EXPECT_TRUE(r.ok()) << r.error();
    return r ? *r : ModelOutput{};
}

void expect_relative(const ModelOutput& coefficients, const std::vector<double>& expected, double tol) {
    ASSERT_EQ(coefficients.size(), expected.size());
    for (std::size_t j = 0; j < expected.size(); ++j) {
        EXPECT_NEAR(coefficients[j].get<double>() / expected[j], 1.0, tol) << "coefficient " << j;
    }
}

// References: the least-squares fit solved exactly in rational arithmetic
// (Python fractions, normal equations on the raw powers); numpy's
// Polynomial.fit agrees with every r_squared within 1.5e-12.
TEST(PolynomialRegression, RSquaredOfDegreesOneToTwenty) {
    const double sine[] = {0.00026752409630845106, 0.016749528380298553, 0.016778782175081906, 0.04911475340422972,
                           0.050661477302572915,   0.08166699895703772,  0.09366836375438437,  0.09516395727468818,
                           0.11553643112418238,    0.16617578283979872,  0.1673252768646207,   0.26390937897730166,
                           0.2911488258314873,     0.30950400737345324,  0.3142891351333112,   0.4572267571973047,
                           0.5241714831151437,     0.7762452980716512,   0.8182541481704846,   0.8998388919384732};
    const double walk[] = {0.08518927740670777, 0.09245801138113222, 0.4308375804727569, 0.4526987254781556,
                           0.5013609312554239,  0.5359104039206283,  0.6794134254045581, 0.7568868868950978,
                           0.8434302491114518,  0.843496057394544,   0.8437678372044577, 0.8512884072967963,
                           0.8535352840101119,  0.8838688038132764,  0.8865454295388375, 0.9054183495977004,
                           0.9163813925244713,  0.9201006395682463,  0.9201045351482592, 0.9279297032848042};
    for (std::uint64_t d = 1; d <= 20; ++d) {
        EXPECT_NEAR(fit(sine_closes(400, 10.0, d))["r_squared"].get<double>(), sine[d - 1], 1e-9) << "degree " << d;
        EXPECT_NEAR(fit(with_degree(kWalk, d))["r_squared"].get<double>(), walk[d - 1], 1e-9) << "degree " << d;
    }
}

TEST(PolynomialRegression, RawPowerCoefficientsAtHighDegree) {
    // Degree 12 on 400 closes: on the raw normal equations r_squared fell to 0.0702.
    expect_relative(fit(sine_closes(400, 10.0, 12))["coefficients"],
                    {90.18405144631546, 6.962716924375351, -0.6191226069511504, 0.023458180943288807,
                     -0.0004880228754975316, 6.252351577901698e-06, -5.235608084668661e-08, 2.950785530803156e-10,
                     -1.1276569384074199e-12, 2.8810369023370984e-15, -4.710312697779019e-18,
                     4.4540763831506925e-21, -1.85207307135092e-24},
                    1e-9);
    expect_relative(fit(with_degree(kWalk, 15))["coefficients"],
                    {99.84557824559849, 1.3027083405719515, 0.8337198113146219, -0.6231880338421234,
                     0.15040233961922067, -0.01834516996182888, 0.0012528305807914947, -4.447157038143063e-05,
                     1.7849202489725728e-07, 6.026226848282008e-08, -3.1136680424338983e-09, 8.336273548071263e-11,
                     -1.3716102525492089e-12, 1.3963680715299166e-14, -8.107967287334892e-17,
                     2.0600553844674024e-19},
                    1e-9);
}

TEST(PolynomialRegression, DegreeFiftyOnALongSeriesAnswersNumbers) {
    // Reference: numpy.polynomial.Chebyshev.fit of degree 50 on the same
    // closes (its design is well conditioned there; the raw-power design
    // left every coefficient null).
    const ModelOutput out = fit(sine_closes(125000, 10000.0, 50));
    EXPECT_NEAR(out["r_squared"].get<double>(), 0.9262866156002915, 1e-9);
    ASSERT_EQ(out["coefficients"].size(), 51u);
    for (const auto& c : out["coefficients"]) EXPECT_TRUE(c.is_number()) << c;
}

}  // namespace
}  // namespace vorak::models
