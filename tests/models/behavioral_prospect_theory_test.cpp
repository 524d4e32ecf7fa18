// The certainty equivalent of a prospect is the sure amount of the same
// value: valued again under the same value function it gives back the total.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/behavioral/behavioral_models.hpp"

namespace vorak::models::behavioral {
namespace {

struct Prospect {
    double gain, loss, alpha, beta, lambda;
};

// The value function itself, written from its definition.
double value_of(double x, const Prospect& p) {
    return x >= 0.0 ? std::pow(x, p.alpha) : -p.lambda * std::pow(-x, p.beta);
}

TEST(ProspectTheoryCertaintyEquivalent, ValuedAgainGivesTheTotalOnBothSides) {
    const Prospect prospects[] = {
        {100, -100, 0.88, 0.88, 2.25}, {50, 0, 0.88, 0.88, 2.25},  {10, -200, 0.6, 0.9, 1.5},
        {300, -20, 0.7, 0.5, 3.0},     {1, -1, 1.0, 1.0, 2.0},     {0, -0.01, 0.88, 0.88, 2.25},
    };
    for (const Prospect& p : prospects) {
        std::vector<DataRow> rows{DataRow{{"gain", p.gain}, {"loss", p.loss}, {"alpha", p.alpha},
                                          {"beta", p.beta}, {"lambda", p.lambda}}};
        ModelResult r = prospect_theory(rows);
        ASSERT_TRUE(r.ok());
        const double total = (*r)["total_value"].get<double>();
        const double ce = (*r)["certainty_equivalent"].get<double>();
        EXPECT_NEAR(value_of(ce, p), total, 1e-12 * std::fmax(1.0, std::abs(total)))
            << "gain " << p.gain << " loss " << p.loss;
        // The sure amount lies between the loss and the gain (up to rounding
        // of the inverse power when there is only one of them).
        const double slack = 1e-12 * std::fmax(p.gain, -p.loss);
        EXPECT_LE(ce, p.gain + slack);
        EXPECT_GE(ce, p.loss - slack);
    }
}

TEST(ProspectTheoryCertaintyEquivalent, NoLossIsValuedAsMinusZero) {
    ModelResult r = prospect_theory({});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(std::signbit((*r)["value_loss"].get<double>()));
    EXPECT_EQ((*r)["value_loss"].dump(), "-0.0");
    EXPECT_FALSE(std::signbit((*r)["total_value"].get<double>()));
}

}  // namespace
}  // namespace vorak::models::behavioral
