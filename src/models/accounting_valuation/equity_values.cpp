// Equity values from a payout or a flow: the Gordon value of the next
// dividend, earnings power, a free-cash-flow projection with a terminal
// value, and book value per share. Flows are yearly; no mid-year convention.
#include <cmath>
#include <cstdint>

#include "models/accounting_valuation/accounting_valuation_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::accounting_valuation {

// Values equity by four separate routes, each reading its own inputs from the rows. The
// discounting routes check their rates before dividing and return a ModelError when no finite
// perpetuity exists; book value needs no rate.
ModelResult dividend_capitalization(DataRows rows) {
    const double dividend = param_f64(rows, "dividend_per_share", 0.0);
    const double g = param_f64(rows, "growth_rate", 0.03);
    const double r = param_f64(rows, "cost_of_equity", 0.1);
    if (g >= r) return ModelError{"cost_of_equity must exceed growth_rate"};
    // The dividend read is the one just paid, so it grows once first: 2 at g 0.03 and r 0.1 gives
    // 2.06 / 0.07, about 29.43.
    const double value = dividend * (1.0 + g) / (r - g);
    // The floor keeps a zero dividend, whose value is 0, from dividing 0 by 0; the yield is then
    // 0.
    const double yield = dividend / (value > 1e-10 ? value : 1e-10);
    return ModelOutput{{"model", "dividend_capitalization"}, {"value_per_share", num(value)}, {"dividend_yield", num(yield)}};
}

ModelResult earnings_power_value(DataRows rows) {
    const double earnings = param_f64(rows, "normalized_earnings", 0.0);
    const double r = param_f64(rows, "cost_of_equity", 0.1);
    if (r <= 0.0) return ModelError{"cost_of_equity must be positive"};
    return ModelOutput{{"model", "earnings_power_value"}, {"epv", num(earnings / r)}, {"normalized_earnings", num(earnings)}};
}

ModelResult cash_flow_valuation(DataRows rows) {
    const double fcf = param_f64(rows, "free_cash_flow", 0.0);
    const double wacc = param_f64(rows, "wacc", 0.1);
    const double terminal_growth = param_f64(rows, "terminal_growth", 0.03);
    const double growth = param_f64(rows, "growth_rate", 0.05);
    // Only the terminal growth must stay below wacc. The yearly growth_rate may exceed it, as it
    // runs for a finite number of years.
    if (wacc <= 0.0 || terminal_growth >= wacc) return ModelError{"wacc must be positive and exceed terminal_growth"};
    Expected<std::uint64_t> years = param_count(rows, "years", 5, kMaxLags);
    if (!years) return years.failure();
    double flow = fcf;
    double pv = 0.0;
    for (std::uint64_t t = 1; t <= *years; ++t) {
        // Growth comes before discounting, so year 1 already holds a grown flow: 100 becomes 105,
        // worth 105 / 1.1 or about 95.45.
        flow *= 1.0 + growth;
        pv += flow / std::pow(1.0 + wacc, static_cast<double>(t));
    }
    // After the loop flow is the last year's, and the terminal value is discounted over the same
    // years. With one year, 105 * 1.03 / 0.07 is 1545, worth about 1404.55 today.
    const double terminal = flow * (1.0 + terminal_growth) / (wacc - terminal_growth) /
                            std::pow(1.0 + wacc, static_cast<double>(*years));
    return ModelOutput{{"model", "cash_flow_valuation"},
                       {"pv_cash_flows", num(pv)},
                       {"pv_terminal", num(terminal)},
                       {"total_value", num(pv + terminal)}};
}

ModelResult book_value_valuation(DataRows rows) {
    const double book = param_f64(rows, "total_assets", 0.0) - param_f64(rows, "total_liabilities", 0.0);
    // The default of 1 makes the per-share figure equal the whole book value when no share count
    // is given.
    const double shares = param_f64(rows, "shares_outstanding", 1.0);
    const double per_share = guarded_quotient(book, shares);
    return ModelOutput{{"model", "book_value_valuation"}, {"book_value", num(book)}, {"book_value_per_share", num(per_share)}};
}

}  // namespace vorak::models::accounting_valuation
