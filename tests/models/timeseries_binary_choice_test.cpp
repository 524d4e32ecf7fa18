// The binary-choice line fit shared by the probit, the selection equation and
// the logit: when no estimate exists, and when the steps fail to settle.
#include <gtest/gtest.h>

#include <vector>

#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {
namespace {

TEST(BinaryChoiceLine, PerfectSeparation) {
    struct Case {
        std::vector<double> x, y;
        bool separated;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 0, 1, 1}, true},        // ones above a threshold
        {{0, 1, 2, 3}, {1, 1, 0, 0}, true},        // ones below it
        {{3, 0, 2, 1}, {1, 0, 1, 0}, true},        // order of the rows does not matter
        {{0, 1, 1, 2}, {0, 0, 1, 1}, true},        // a tie at the threshold still diverges
        {{0, 1, 2, 3}, {0, 1, 0, 1}, false},       // overlapping classes
        {{0, 1, 2, 3}, {1, 1, 1, 1}, true},        // one class alone: the intercept diverges
        {{0, 1, 2, 3}, {0, 0, 0, 0}, true},
        {{0}, {1}, true},                          // a single observation
        {{}, {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(perfectly_separated(c.x, c.y), c.separated) << ::testing::PrintToString(c.y);
}

// Weight 1 and score y - eta: the likelihood of least squares, whose Newton
// step lands on the least-squares line at once.
StepContribution least_squares(double eta, double y) { return {1.0, y - eta}; }
// A score that never falls: every step is the same, so no fit settles.
StepContribution restless(double, double) { return {1.0, 1.0}; }
// No information at all: the first step finds the system singular.
StepContribution uninformative(double, double y) { return {0.0, y - 0.5}; }

TEST(BinaryChoiceLine, ConvergenceVerdict) {
    const std::vector<double> x{0, 1, 2, 3, 4};
    const std::vector<double> y{0, 1, 0, 1, 1};
    for (bool early_stop : {true, false}) {
        Expected<BinaryChoiceLine> line = fit_binary_choice_line(x, y, "demo", early_stop, least_squares);
        ASSERT_TRUE(line.ok()) << line.error();
        EXPECT_NEAR(line->slope, 0.2, 1e-12);
        EXPECT_NEAR(line->intercept, 0.2, 1e-12);
        EXPECT_EQ(fit_binary_choice_line(x, y, "demo", early_stop, restless).error(), "demo did not converge");
    }
    // A vanishing information is no failure: the coefficients reached stand.
    Expected<BinaryChoiceLine> flat = fit_binary_choice_line(x, y, "demo", true, uninformative);
    ASSERT_TRUE(flat.ok());
    EXPECT_EQ(flat->slope, 0.0);
    EXPECT_EQ(flat->intercept, 0.0);
    // Separated classes, and a single class, fail before any step.
    const std::vector<double> pair{0, 1};
    const std::vector<double> ones{1, 1};
    for (const std::vector<double>* outcomes : {&pair, &ones}) {
        EXPECT_EQ(fit_binary_choice_line(pair, *outcomes, "demo", true, restless).error(),
                  "perfect separation: no maximum-likelihood estimate exists");
    }
}

}  // namespace
}  // namespace vorak::models::timeseries
