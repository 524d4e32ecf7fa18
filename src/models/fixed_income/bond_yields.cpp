// Level-coupon bonds counted in periods: the price at a yield, the yields to
// maturity, call and worst, the Macaulay duration, the par yield and the
// z-spread over a flat spot rate. No embedded option is modelled: the
// option-adjusted and credit-spread names answer the z-spread.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "models/fixed_income/fixed_income_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::fixed_income {

namespace {

// Newton steps of the yield solves: they fix the digits of a yield that
// converges, so they stay as they are.
constexpr std::uint32_t kYieldIterations = 100;
constexpr std::uint32_t kSpreadIterations = 200;

Expected<double> solved_or(std::optional<double> y, const char* failure) {
    if (!y) return ModelError{failure};
    return *y;
}

Expected<double> solve_ytm(DataRows rows) {
    const double price = param_f64(rows, "price", 100.0);
    const double coupon = param_f64(rows, "coupon", 0.05);
    const double face = param_f64(rows, "face", 100.0);
    const Expected<Periods> n = read_periods(rows, "n_periods", 10.0);
    if (!n) return n.failure();
    return solved_or(solve_yield(price, coupon * face, face, *n, 1.0, coupon, kYieldIterations),
                     "yield did not converge");
}

// The face value sets the coupon only: the bond is redeemed at the call price.
Expected<double> solve_ytc(DataRows rows) {
    const double price = param_f64(rows, "price", 105.0);
    const double coupon = param_f64(rows, "coupon", 0.05);
    const double face = param_f64(rows, "face", 100.0);
    const double call_price = param_f64(rows, "call_price", 105.0);
    const Expected<Periods> n = read_periods(rows, "n_to_call", 5.0);
    if (!n) return n.failure();
    return solved_or(solve_yield(price, coupon * face, call_price, *n, 1.0, coupon, kYieldIterations),
                     "yield did not converge");
}

}  // namespace

ModelResult macaulay_duration(DataRows rows) {
    const double coupon = param_f64(rows, "coupon", 0.05);
    const double face = param_f64(rows, "face", 100.0);
    const double ytm = param_f64(rows, "ytm", 0.05);
    const Expected<Periods> n = read_periods(rows, "n", 10.0);
    if (!n) return n.failure();
    const double c = coupon * face;
    const double b = 1.0 + ytm;
    double price = 0.0;
    double weighted = 0.0;
    for (std::uint64_t i = 1; i <= n->whole; ++i) {
        const double ii = static_cast<double>(i);
        price += c / std::pow(b, ii);
        weighted += ii * c / std::pow(b, ii);
    }
    // The face value is discounted over the real count, the coupons over whole periods.
    price += face / std::pow(b, n->count);
    weighted += n->count * face / std::pow(b, n->count);
    return ModelOutput{{"model", "macaulay_duration"},
                       {"macaulay_duration", num(weighted / price)},
                       {"modified_duration", num(weighted / price / (1.0 + ytm))}};
}

ModelResult bond_pricing(DataRows rows) {
    const double coupon = param_f64(rows, "coupon", 0.05);
    const double face = param_f64(rows, "face", 100.0);
    const double ytm = param_f64(rows, "ytm", 0.05);
    const Expected<Periods> n = read_periods(rows, "n_periods", 10.0);
    if (!n) return n.failure();
    const double c = coupon * face;
    const double price = level_coupon_price(c, face, *n, 1.0 + ytm).price;
    return ModelOutput{{"model", "bond_pricing"},
                       {"price", num(price)},
                       {"coupon_payment", num(c)},
                       {"ytm", num(ytm)},
                       {"maturity", num(n->count)}};
}

ModelResult yield_to_maturity(DataRows rows) {
    const Expected<double> ytm = solve_ytm(rows);
    if (!ytm) return ytm.failure();
    return ModelOutput{{"model", "yield_to_maturity"}, {"ytm", num(*ytm)}};
}

ModelResult yield_to_call(DataRows rows) {
    const Expected<double> ytc = solve_ytc(rows);
    if (!ytc) return ytc.failure();
    return ModelOutput{{"model", "yield_to_call"}, {"ytc", num(*ytc)}};
}

// A yield that failed is an error, never a worst yield of 0.
ModelResult yield_to_worst(DataRows rows) {
    const Expected<double> ytm = solve_ytm(rows);
    if (!ytm) return ytm.failure();
    const Expected<double> ytc = solve_ytc(rows);
    if (!ytc) return ytc.failure();
    return ModelOutput{{"model", "yield_to_worst"},
                       {"ytw", num(std::min(*ytm, *ytc))},
                       {"ytm", num(*ytm)},
                       {"ytc", num(*ytc)}};
}

ModelResult par_yield(DataRows rows) {
    const double spot = param_f64(rows, "spot", 0.04);
    const Expected<Periods> n = read_periods(rows, "n", 5.0);
    if (!n) return n.failure();
    double annuity = 0.0;
    for (std::uint64_t t = 1; t <= n->whole; ++t) annuity += std::pow(1.0 + spot, -static_cast<double>(t));
    // Under a whole count this is the spot rate itself; the numerator takes the real count.
    const double yield = (1.0 - std::pow(1.0 + spot, -n->count)) / annuity;
    return ModelOutput{{"model", "par_yield"}, {"par_yield", num(yield)}};
}

ModelResult z_spread(DataRows rows) {
    const double price = param_f64(rows, "price", 98.0);
    const double coupon = param_f64(rows, "coupon", 0.05);
    const double face = param_f64(rows, "face", 100.0);
    const Expected<Periods> n = read_periods(rows, "n", 10.0);
    if (!n) return n.failure();
    const double spot = param_f64(rows, "spot", 0.04);
    const Expected<double> z = solved_or(
        solve_yield(price, coupon * face, face, *n, 1.0 + spot, 0.0, kSpreadIterations), "z-spread did not converge");
    if (!z) return z.failure();
    return ModelOutput{{"model", "z_spread"}, {"z_spread", num(*z)}};
}

}  // namespace vorak::models::fixed_income
