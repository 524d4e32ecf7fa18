// Property values: direct capitalisation of one year's income, the residual
// land value of a development, a yearly discounted cash flow with a terminal
// capitalisation, the adjusted comparable sale and the replacement cost.
#include <cmath>
#include <cstdint>

#include "models/real_estate/real_estate_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::real_estate {

// The rate is a fraction, not a percentage: the defaults give 50000 / 0.06, about 833333.
ModelResult direct_capitalization(DataRows rows) {
    const double noi = param_f64(rows, "noi", 50000.0);
    const double cap_rate = param_f64(rows, "cap_rate", 0.06);
    return ModelOutput{{"model", "direct_capitalization"},
                       {"value", num(guarded_quotient(noi, cap_rate))},
                       {"noi", num(noi)},
                       {"cap_rate", num(cap_rate)}};
}

ModelResult residual_land_value(DataRows rows) {
    const double residual = (param_f64(rows, "gross_development_value", 10000000.0) -
                             param_f64(rows, "construction_cost", 6000000.0)) -
                            param_f64(rows, "developer_profit", 1500000.0);
    // A loss-making development gives 0 rather than a negative price: with a construction_cost of
    // 9000000 and the other defaults the residual is -500000.
    return ModelOutput{{"model", "residual_land_value"}, {"land_value", num(residual > 0.0 ? residual : 0.0)}};
}

ModelResult dcf_real_estate(DataRows rows) {
    const double noi = param_f64(rows, "noi", 50000.0);
    const double growth = param_f64(rows, "growth", 0.02);
    const double discount = param_f64(rows, "discount_rate", 0.08);
    const double terminal_cap = param_f64(rows, "terminal_cap_rate", 0.06);
    // Whole years: the fraction is dropped and a negative count is 0.
    const std::uint64_t years = saturating_u64(param_f64(rows, "n_years", 10.0));
    // Must come before the loop, whose number of passes is set by the request.
    if (years > kMaxLags) return count_cap_error("n_years", kMaxLags);
    double flow = noi;
    double pv = 0.0;
    for (std::uint64_t t = 1; t <= years; ++t) {
        // Growth comes before discounting, so noi is the income of the year before the first flow:
        // by default year 1 brings 51000, worth 51000 / 1.08 or about 47222 today.
        flow *= 1.0 + growth;
        pv += flow / std::pow(1.0 + discount, static_cast<double>(t));
    }
    // The closing value rests on the income of the year after the last flow, hence one more growth
    // step. With n_years 0 the loop is skipped and this is the whole value, by default 51000 /
    // 0.06 = 850000.
    const double terminal =
        flow * (1.0 + growth) / terminal_cap / std::pow(1.0 + discount, static_cast<double>(years));
    // terminal_value is already discounted, so value minus terminal_value is the worth of the
    // yearly flows.
    return ModelOutput{{"model", "dcf_real_estate"}, {"value", num(pv + terminal)}, {"terminal_value", num(terminal)}};
}

// Adjustments carry their own sign and are added: 350000 and -20000 give 330000.
ModelResult sales_comparison(DataRows rows) {
    const double value = param_f64(rows, "comparable_price", 350000.0) + param_f64(rows, "adjustments", -20000.0);
    return ModelOutput{{"model", "sales_comparison"}, {"indicated_value", num(value)}};
}

ModelResult replacement_cost(DataRows rows) {
    const double cost = param_f64(rows, "sqft", 1500.0) * param_f64(rows, "cost_per_sqft", 200.0);
    return ModelOutput{{"model", "replacement_cost"}, {"replacement_cost", num(cost)}};
}

}  // namespace vorak::models::real_estate
