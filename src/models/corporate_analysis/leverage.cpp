// Economic profit, the degrees of operating, financial and total leverage, and
// the cost-volume-profit break-even. Each degree is the textbook quotient; a
// quotient without a positive base answers 0 rather than an infinity.
#include <cmath>

#include "models/corporate_analysis/corporate_analysis_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::corporate_analysis {

namespace {

// EBIT / (EBIT - interest), 0 when the earnings do not cover the interest.
double financial_leverage_degree(DataRows rows) {
    const double ebit = param_f64(rows, "ebit", 50.0);
    return guarded_quotient(ebit, ebit - param_f64(rows, "interest", 10.0));
}

// Contribution / (contribution - fixed costs). Only the contribution is guarded:
// when it equals the fixed costs the degree is infinite (written as null), and
// between 0 and the fixed costs it is negative.
double operating_leverage_degree(DataRows rows) {
    const double contribution = param_f64(rows, "revenue", 300.0) - param_f64(rows, "variable_costs", 180.0);
    if (!(contribution > 0.0)) return 0.0;
    return contribution / (contribution - param_f64(rows, "fixed_costs", 100.0));
}

}  // namespace

ModelResult economic_profit(DataRows rows) {
    const double spread = param_f64(rows, "roic", 0.12) - param_f64(rows, "wacc", 0.08);
    return ModelOutput{{"model", "economic_profit"},
                       {"economic_profit", num(param_f64(rows, "invested_capital", 1000.0) * spread)}};
}

ModelResult financial_leverage(DataRows rows) {
    return ModelOutput{{"model", "financial_leverage"}, {"dfl", num(financial_leverage_degree(rows))}};
}

ModelResult operating_leverage(DataRows rows) {
    return ModelOutput{{"model", "operating_leverage"}, {"dol", num(operating_leverage_degree(rows))}};
}

ModelResult cvp(DataRows rows) {
    const double price = param_f64(rows, "price", 10.0);
    // The singular key: the per-unit cost, not the variable_costs total of operating leverage.
    const double margin = price - param_f64(rows, "variable_cost", 6.0);
    const double units = guarded_quotient(param_f64(rows, "fixed_costs", 100000.0), margin);
    return ModelOutput{{"model", "cvp"},
                       {"breakeven_units", num(units)},
                       {"breakeven_revenue", num(price * units)},
                       {"contribution_margin", num(margin)}};
}

ModelResult dtl(DataRows rows) {
    // An operating degree that has no finite value counts as 0 here, as a
    // null member of the operating-leverage answer would.
    double dol = operating_leverage_degree(rows);
    if (!std::isfinite(dol)) dol = 0.0;
    double dfl = financial_leverage_degree(rows);
    if (!std::isfinite(dfl)) dfl = 0.0;
    return ModelOutput{{"model", "dtl"}, {"dtl", num(dol * dfl)}, {"dol", num(dol)}, {"dfl", num(dfl)}};
}

}  // namespace vorak::models::corporate_analysis
