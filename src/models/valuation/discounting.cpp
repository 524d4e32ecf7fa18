// Year-end discounting shared by the valuation models: whole-year horizons,
// compound factors and a growing-perpetuity terminal value. No mid-year
// convention and no fractional years: every amount falls at the end of a year.
#include <cmath>
#include <cstddef>

#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/valuation/valuation_models.hpp"

namespace vorak::models::valuation {

Expected<std::uint64_t> whole_years(DataRows rows, std::string_view key, double fallback) {
    const std::uint64_t years = saturating_u64(param_f64(rows, key, fallback));
    // The multi-stage models loop once per year; the cap also keeps the sum of
    // two stages far from overflowing.
    if (years > kMaxLags) return count_cap_error(key, kMaxLags);
    return years;
}

double compound_factor(double rate, std::uint64_t years) {
    return std::pow(1.0 + rate, static_cast<double>(years));
}

double discounted_terminal_value(double last, double growth, double rate, std::uint64_t years) {
    return (1.0 + growth) * last / (rate - growth) / compound_factor(rate, years);
}

DiscountedFlows discount_flows_with_perpetuity(std::span<const double> flows, double rate, double growth) {
    double pv = 0.0;
    for (std::size_t t = 1; t <= flows.size(); ++t) pv += flows[t - 1] / compound_factor(rate, t);
    const double terminal = flows.empty() ? 0.0 : discounted_terminal_value(flows.back(), growth, rate, flows.size());
    return {pv, terminal};
}

}  // namespace vorak::models::valuation
