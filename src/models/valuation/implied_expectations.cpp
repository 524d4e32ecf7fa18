// The price read backwards in closed form: the terminal growth that a price
// implies over flat free cash flows, and the cost of equity that a price
// implies for a growing dividend. No iterative solving.
#include <cstdint>
#include <limits>

#include "models/runtime/readers.hpp"
#include "models/valuation/valuation_models.hpp"

namespace vorak::models::valuation {

ModelResult reverse_dcf(DataRows rows) {
    const double price = share_price(rows, 100.0);
    const double fcf = param_f64(rows, "fcf", 5.0);
    const double wacc = param_f64(rows, "wacc", 0.08);
    Expected<std::uint64_t> years = whole_years(rows, "n", 5.0);
    if (!years) return years.failure();
    double pv = 0.0;
    for (std::uint64_t t = 1; t <= *years; ++t) pv += fcf / compound_factor(wacc, t);
    // The rest of the price is the terminal value fcf / (wacc - g) discounted
    // over the explicit years; solved for g. When the explicit years already
    // cover the price, or the cash flow is not positive, no growth below wacc
    // gives the terminal value needed: no answer.
    const double residual = price - pv;
    const double growth = residual > 0.0 && fcf > 0.0
                              ? wacc - fcf / (residual * compound_factor(wacc, *years))
                              : std::numeric_limits<double>::quiet_NaN();
    return ModelOutput{{"model", "reverse_dcf"}, {"implied_terminal_growth", num(growth)}, {"current_price", num(price)}};
}

ModelResult reverse_ddm(DataRows rows) {
    const double price = share_price(rows, 100.0);
    const double d1 = param_f64(rows, "d1", 3.0);
    const double g = param_f64(rows, "g", 0.03);
    const double cost = price > 0.0 ? d1 / price + g : 0.0;
    return ModelOutput{{"model", "reverse_ddm"}, {"implied_cost_of_equity", num(cost)}};
}

}  // namespace vorak::models::valuation
