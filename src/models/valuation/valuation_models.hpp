#pragma once
// Models of the equity-valuation module: dividend discounting, residual income
// and value added, price and enterprise-value multiples, the price read
// backwards (implied growth and cost of equity), discounted cash flows, and
// values from the balance sheet. Everything is closed form over first-row
// inputs and at most one numeric column.

#include <cstdint>
#include <span>
#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::valuation {

// discounting.cpp
// A horizon given in years (`t`, `n`, ...): the first-row number truncated
// toward zero (a negative value gives 0), refused above kMaxLags.
Expected<std::uint64_t> whole_years(DataRows rows, std::string_view key, double fallback);
// (1 + rate)^years, the whole number of years as the exponent.
double compound_factor(double rate, std::uint64_t years);
// A growing perpetuity on `last` (the amount of year `years`), valued at the end
// of that year and discounted to today: (1 + growth) last / (rate - growth) / (1 + rate)^years.
double discounted_terminal_value(double last, double growth, double rate, std::uint64_t years);
struct DiscountedFlows {
    double present_value;   // the flows of years 1 ... n
    double terminal_value;  // discounted, 0 without flows
};
// Flows at the end of years 1 ... n plus a growing perpetuity on the last one.
DiscountedFlows discount_flows_with_perpetuity(std::span<const double> flows, double rate, double growth);

// dividend_discount.cpp
ModelResult ddm(DataRows rows);
ModelResult two_stage_ddm(DataRows rows);
ModelResult three_stage_ddm(DataRows rows);
ModelResult h_model(DataRows rows);
ModelResult dividend_yield(DataRows rows);

// value_added.cpp
ModelResult residual_income(DataRows rows);
ModelResult eva(DataRows rows);
ModelResult mva(DataRows rows);

// multiples.cpp
ModelResult pb(DataRows rows);
ModelResult pe(DataRows rows);
ModelResult ps(DataRows rows);
ModelResult pcf(DataRows rows);
ModelResult pfcf(DataRows rows);
ModelResult ev_fcf(DataRows rows);
ModelResult ev_ebit(DataRows rows);
ModelResult ev_sales(DataRows rows);
ModelResult ev_ebitda(DataRows rows);
ModelResult ev_multiples(DataRows rows);
ModelResult peg(DataRows rows);
ModelResult growth_adjusted_multiples(DataRows rows);
ModelResult justified_pb(DataRows rows);
ModelResult justified_pe(DataRows rows);
ModelResult precedent_transactions(DataRows rows);
ModelResult comparable(DataRows rows);
ModelResult capitalized_earnings(DataRows rows);

// implied_expectations.cpp
ModelResult reverse_dcf(DataRows rows);
ModelResult reverse_ddm(DataRows rows);

// discounted_cash_flow.cpp
ModelResult fcff(DataRows rows);
ModelResult fcfe(DataRows rows);
ModelResult apv(DataRows rows);

// asset_values.cpp
ModelResult sotp(DataRows rows);
ModelResult liquidation_value(DataRows rows);
ModelResult replacement_cost(DataRows rows);
ModelResult asset_based(DataRows rows);

}  // namespace vorak::models::valuation
