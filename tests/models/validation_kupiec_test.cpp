// Kupiec's likelihood ratio on series too long to write as cases: it is taken
// in logs, so a series whose likelihood products underflow still answers, and
// a series without breaches is tested like any other.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "models/runtime/run_model.hpp"

namespace vorak::models {
namespace {

std::vector<DataRow> close_rows(const std::vector<double>& closes) {
    std::vector<DataRow> rows;
    for (double c : closes) rows.push_back({{"close", c}});
    return rows;
}

TEST(KupiecLongSeries, NoBreachInAThousandReturnsRejectsTheRate) {
    // 1,000 returns of 0: none falls below the VaR of 0, against 10 expected.
    std::vector<DataRow> rows = close_rows(std::vector<double>(1001, 100.0));
    const ModelResult r = run_model("kupiec_test", "forecast", rows, 1);
    ASSERT_TRUE(r.ok()) << r.error();
    // -2 * 1000 * ln(0.99); scipy.stats.chi2.sf(lr, 1).
    EXPECT_NEAR((*r)["lr_statistic"].get<double>(), 20.100671707003013, 1e-9);
    EXPECT_NEAR((*r)["p_value"].get<double>(), 7.347086770068521e-06, 1e-11);
    EXPECT_EQ((*r)["df"], 1);
}

TEST(KupiecLongSeries, ThirteenThousandReturnsWhoseLikelihoodsUnderflow) {
    // A 64-bit linear congruential sequence (Knuth's MMIX constants), so that
    // the reference below could rebuild exactly these closes.
    std::vector<double> closes;
    std::uint64_t state = 12345;
    for (int i = 0; i < 13051; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        closes.push_back(100.0 + 10.0 * (static_cast<double>(state >> 40) / 16777216.0));
    }
    std::vector<DataRow> rows = close_rows(closes);
    const ModelResult r = run_model("kupiec_test", "forecast", rows, 1);
    ASSERT_TRUE(r.ok()) << r.error();
    // 131 breaches of 13,050 at 0.99 (numpy.quantile, linear), whose likelihood
    // p^x (1 - p)^(n - x) is about 4e-319; lr in logs and
    // scipy.stats.chi2.sf(lr, 1) in Python.
    EXPECT_NEAR((*r)["lr_statistic"].get<double>(), 0.001932617703632844, 1e-12);
    EXPECT_NEAR((*r)["p_value"].get<double>(), 0.9649350544580741, 1e-8);
}

}  // namespace
}  // namespace vorak::models
