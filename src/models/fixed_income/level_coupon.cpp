// The level-coupon valuation that every bond model of the module shares, and
// the solver that finds the yield (or spread) pricing such a bond. No
// schedule, accrual or day count: a period is one coupon.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "models/fixed_income/fixed_income_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::fixed_income {

namespace {

// The bisection's bracket is the first [2^-k, 2^k] that holds a sign change.
constexpr int kMaxBracketExponent = 1000;

// A solve passes only when it prices the bond: a Newton run that wandered off
// (a base at or below zero, powers that overflowed) must not pass as a yield.
// Only a positive price can be a bond's: the tolerance's floor would
// otherwise pass a bond without cash flows, priced 0 at every base, at any
// tiny target.
bool prices_to(double target, double c, double r, const Periods& n, double b0, double y) {
    const double b = b0 + y;
    if (!(b > 0.0)) return false;
    const double p = level_coupon_price(c, r, n, b).price;
    return std::isfinite(p) && p > 0.0 && std::abs(p - target) <= 1e-8 * std::max(1.0, std::abs(target));
}

// An infinity has its sign; NaN has none, so it is opposite to nothing.
bool opposite_signs(double a, double b) { return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0); }
bool same_sign(double a, double b) { return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0); }

// The base of the first bracket [2^-k, 2^k] with a sign change of P - target,
// halved until its ends are neighbouring doubles; the end closer in price.
std::optional<double> bisect_base(double target, double c, double r, const Periods& n) {
    auto gap = [&](double b) { return level_coupon_price(c, r, n, b).price - target; };
    for (int k = 1; k <= kMaxBracketExponent; ++k) {
        double lo = std::ldexp(1.0, -k);
        double hi = std::ldexp(1.0, k);
        double gap_lo = gap(lo);
        double gap_hi = gap(hi);
        if (!opposite_signs(gap_lo, gap_hi)) continue;
        for (;;) {
            const double mid = 0.5 * (lo + hi);
            if (!(mid > lo && mid < hi)) break;
            const double gap_mid = gap(mid);
            if (gap_mid == 0.0) return mid;
            if (same_sign(gap_mid, gap_lo)) {
                lo = mid;
                gap_lo = gap_mid;
            } else if (same_sign(gap_mid, gap_hi)) {
                hi = mid;
                gap_hi = gap_mid;
            } else {
                break;  // no sign between the ends: take the better end
            }
        }
        return std::abs(gap_hi) < std::abs(gap_lo) ? hi : lo;
    }
    return std::nullopt;
}

}  // namespace

Expected<Periods> read_periods(DataRows rows, std::string_view key, double fallback) {
    const double count = param_f64(rows, key, fallback);
    const std::uint64_t whole = saturating_u64(count);
    if (whole > kMaxLags) return count_cap_error(key, kMaxLags);
    return Periods{count, whole};
}

LevelCouponValue level_coupon_price(double c, double r, const Periods& n, double b) {
    // Powers by std::pow of the whole t, never by running products: the
    // digits of every yield depend on this order.
    double price = 0.0;
    double sensitivity = 0.0;
    for (std::uint64_t t = 1; t <= n.whole; ++t) {
        const double tt = static_cast<double>(t);
        price += c / std::pow(b, tt);
        sensitivity += tt * c / std::pow(b, tt + 1.0);
    }
    price += r / std::pow(b, n.count);
    sensitivity += n.count * r / std::pow(b, n.count + 1.0);
    return {price, sensitivity};
}

std::optional<double> solve_yield(double target, double c, double r, const Periods& n, double b0, double y0,
                                  std::uint32_t iterations) {
    double y = y0;
    for (std::uint32_t i = 0; i < iterations; ++i) {
        const LevelCouponValue v = level_coupon_price(c, r, n, b0 + y);
        // A flat or undefined sensitivity takes the smallest step divisor.
        const double s = v.sensitivity > 0.001 ? v.sensitivity : 0.001;
        y = y + (v.price - target) / s;
    }
    if (prices_to(target, c, r, n, b0, y)) return y;

    const std::optional<double> base = bisect_base(target, c, r, n);
    if (!base) return std::nullopt;
    const double rescued = *base - b0;
    if (!prices_to(target, c, r, n, b0, rescued)) return std::nullopt;
    return rescued;
}

}  // namespace vorak::models::fixed_income
