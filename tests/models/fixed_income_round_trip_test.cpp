// Bond yields and spot rates priced back into the bonds they came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/fixed_income/fixed_income_models.hpp"

namespace vorak::models::fixed_income {
namespace {

// A yield answered for any positive price must price the bond, whether the
// Newton run found it or the bisection had to: far-off prices send Newton
// below a zero base or into overflow.
TEST(FixedIncomeYieldRoundTrip, EveryAnsweredYieldPricesTheBond) {
    for (double coupon : {0.0, 0.01, 0.05, 0.2}) {
        for (double periods : {0.5, 1.0, 2.5, 10.0, 30.0, 1000.0}) {
            for (double price : {0.5, 20.0, 95.0, 100.0, 140.0, 400.0, 1e6}) {
                const Periods n{periods, static_cast<std::uint64_t>(periods)};
                const double c = coupon * 100.0;
                const std::optional<double> y = solve_yield(price, c, 100.0, n, 1.0, coupon, 100);
                ASSERT_TRUE(y.has_value()) << "coupon " << coupon << " periods " << periods << " price " << price;
                EXPECT_NEAR(level_coupon_price(c, 100.0, n, 1.0 + *y).price, price, 1e-8 * price)
                    << "coupon " << coupon << " periods " << periods << " price " << price;
            }
        }
    }
}

// Each par yield's bond, discounted at the bootstrapped spot rates, is worth
// its face: the spot rates are those of the par curve, not a root of each yield.
TEST(FixedIncomeSpotRates, ParBondsPriceToOneAtTheBootstrappedRates) {
    const std::vector<double> par = {0.01, 0.015, 0.022, 0.03, 0.034, 0.037, 0.04, 0.041};
    const std::vector<DataRow> rows{{{"yields", par}}};
    const ModelResult r = spot_rate(rows);
    ASSERT_TRUE(r.ok());
    const nlohmann::json& spots = (*r)["spot_rates"];
    ASSERT_EQ(spots.size(), par.size());
    for (std::size_t i = 1; i <= par.size(); ++i) {
        double value = 0.0;
        for (std::size_t t = 1; t <= i; ++t) {
            value += par[i - 1] / std::pow(1.0 + spots[t - 1].get<double>(), static_cast<double>(t));
        }
        value += 1.0 / std::pow(1.0 + spots[i - 1].get<double>(), static_cast<double>(i));
        EXPECT_NEAR(value, 1.0, 1e-13) << "par bond of " << i << " periods";
    }
}

}  // namespace
}  // namespace vorak::models::fixed_income
