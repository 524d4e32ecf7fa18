#pragma once
// Models of the fixed_income module: discounting and short-rate expectations,
// yield curves given by parameters or lists, and level-coupon bonds counted
// in periods (prices, yields, durations, sensitivities and spreads). There
// are no dates, day counts or compounding frequencies: a rate is per period.

#include <cstdint>
#include <optional>
#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::fixed_income {

// ---- level_coupon.cpp: the valuation and the yield solver of every bond model ----

// A period count as given (`count`, real) and its whole periods (`whole`):
// the count truncated toward zero, none for a negative count.
struct Periods {
    double count;
    std::uint64_t whole;
};

// The periods under `key` in the first row (`fallback` when absent); more
// than kMaxLags whole periods is refused, since every valuation loops over them.
Expected<Periods> read_periods(DataRows rows, std::string_view key, double fallback);

struct LevelCouponValue {
    double price;        // P
    double sensitivity;  // S = -dP/dB
};

// Coupons `c` at the whole periods and the redemption `r` over the real
// count, discounted at base `b` per period. The coupon terms use whole
// exponents, the redemption the real count: with a fractional count the
// coupons stop at the last whole period.
LevelCouponValue level_coupon_price(double c, double r, const Periods& n, double b);

// The y at which the bond prices to `target` with discount base b0 + y.
// `iterations` Newton steps from y0 fix the digits of an ordinary solve; a
// run that misses the price is rescued by bisection on the base over
// [2^-k, 2^k]. None when no base prices the bond (a target of 0 or below,
// cash flows that do not depend on the base).
std::optional<double> solve_yield(double target, double c, double r, const Periods& n, double b0, double y0,
                                  std::uint32_t iterations);

// ---- bond_yields.cpp: prices, yields, the Macaulay duration, par yield and z-spread ----

ModelResult macaulay_duration(DataRows rows);
ModelResult bond_pricing(DataRows rows);
ModelResult yield_to_maturity(DataRows rows);
ModelResult yield_to_call(DataRows rows);
ModelResult yield_to_worst(DataRows rows);
ModelResult par_yield(DataRows rows);
ModelResult z_spread(DataRows rows);

// ---- bond_sensitivities.cpp: durations and sensitivities from given prices, plain spreads ----

ModelResult modified_duration(DataRows rows);
ModelResult effective_duration(DataRows rows);
ModelResult key_rate_duration(DataRows rows);
ModelResult spread_duration(DataRows rows);
ModelResult dv01(DataRows rows);
ModelResult cs01(DataRows rows);
ModelResult convexity(DataRows rows);
ModelResult g_spread(DataRows rows);
ModelResult i_spread(DataRows rows);

// ---- rates_and_curves.cpp: discounting, short-rate expectations and yield curves ----

ModelResult discount_factor(DataRows rows);
ModelResult zero_coupon(DataRows rows);
ModelResult forward_rate(DataRows rows);
ModelResult cir(DataRows rows);
ModelResult vasicek_interest_rate(DataRows rows);
ModelResult svensson(DataRows rows);
ModelResult nelson_siegel(DataRows rows);
ModelResult term_structure(DataRows rows);
ModelResult spot_rate(DataRows rows);

}  // namespace vorak::models::fixed_income
