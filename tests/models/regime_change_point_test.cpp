// The change point's running side moments against the direct per-split
// formula, which recomputes both sides for every split.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "models/runtime/statistics.hpp"
#include "models/runtime/registry.hpp"

// Makes regime::dispatch callable below; the declaration sits outside the namespaces that follow.
VORAK_DECLARE_MODULE(regime)

namespace vorak::models {
namespace {

// index is the number of values left of the split, so the right side starts at that position.
struct Split {
    std::size_t index;
    double statistic;
};

// Tries each split with at least 5 values on the left and 6 on the right. Below 11 values none
// qualifies, and n / 2 with minus infinity comes back.
Split direct_change_point(const Series& r) {
    const std::size_t n = r.size();
    Split best{n / 2, -std::numeric_limits<double>::infinity()};
    const std::span<const double> all(r);
    // Adding 6 to i, not taking it from n, keeps the unsigned bound from wrapping on a short
    // series.
    for (std::size_t i = 5; i + 6 <= n; ++i) {
        const auto left = all.first(i);
        const auto right = all.subspan(i);
        const double sl = population_std(left), sr = population_std(right);
        const double pooled = std::sqrt((sl * sl * i + sr * sr * (n - i)) / n);
        // The negated test skips a NaN spread as well as one too near zero to divide by.
        if (!(pooled > 1e-12)) continue;
        const double s = std::abs(mean(left) - mean(right)) / pooled * std::sqrt(double(i) * double(n - i)) / n;
        // The strict comparison keeps the earliest of equal splits.
        if (s > best.statistic) best = {i, s};
    }
    return best;
}

TEST(RegimeChangePoint, RunningMomentsMatchTheDirectFormula) {
    // 300 returns whose mean shifts at 180, with a deterministic wiggle.
    std::vector<DataRow> rows;
    Series closes{100.0};
    for (int i = 1; i <= 300; ++i) {
        // The first return with the higher drift is i = 180, stored at returns[179], so a split
        // exactly at the shift has index 179.
        const double drift = i < 180 ? 0.0005 : 0.004;
        closes.push_back(closes.back() * (1.0 + drift + 0.01 * std::sin(0.7 * i)));
    }
    for (double c : closes) rows.push_back({{"close", c}});
    Series returns;
    for (std::size_t i = 1; i < closes.size(); ++i) returns.push_back(closes[i] / closes[i - 1] - 1.0);

    const Split direct = direct_change_point(returns);
    const ModelResult r = regime::dispatch("change_point_detection", "", rows, 0);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ((*r)["change_point_index"].get<std::size_t>(), direct.index);
    EXPECT_NEAR((*r)["change_point_strength"].get<double>(), direct.statistic, 1e-12 * direct.statistic);
}

}  // namespace
}  // namespace vorak::models
