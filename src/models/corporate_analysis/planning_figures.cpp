// One-period planning figures: free cash flow, working-capital balances, return
// on invested capital, capital spending, a unit revenue build, a one-year revenue
// projection, straight-line depreciation and a flat tax charge. No multi-period
// path: every planning name answers the same single period.
#include "models/corporate_analysis/corporate_analysis_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::corporate_analysis {

ModelResult cash_flow_forecast(DataRows rows) {
    const double ebit = param_f64(rows, "revenue", 300.0) * param_f64(rows, "operating_margin", 0.15);
    const double after_tax_ebit = (1.0 - param_f64(rows, "tax_rate", 0.25)) * ebit;
    // Depreciation is added back in full: it is a non-cash charge, not a taxed flow.
    const double fcf = param_f64(rows, "depreciation", 30.0) + after_tax_ebit - param_f64(rows, "capex", 20.0) -
                       param_f64(rows, "wc_change", 5.0);
    return ModelOutput{{"model", "cash_flow_forecast"}, {"ebit", num(ebit)}, {"fcf", num(fcf)}, {"free_cash_flow", num(fcf)}};
}

ModelResult working_capital_forecast(DataRows rows) {
    // All three balances are measured on revenue: there is no cost-of-goods input.
    const double daily_revenue = param_f64(rows, "revenue", 300.0) / 365.0;
    return ModelOutput{{"model", "working_capital_forecast"},
                       {"receivables", num(param_f64(rows, "days_receivable", 45.0) * daily_revenue)},
                       {"payables", num(param_f64(rows, "days_payable", 30.0) * daily_revenue)},
                       {"inventory", num(param_f64(rows, "days_inventory", 20.0) * daily_revenue)}};
}

ModelResult roic(DataRows rows) {
    const double value = guarded_quotient(param_f64(rows, "nopat", 50.0), param_f64(rows, "invested_capital", 700.0));
    return ModelOutput{{"model", "roic"}, {"roic", num(value)}};
}

ModelResult capex(DataRows rows) {
    return ModelOutput{{"model", "capex"},
                       {"capex", num(param_f64(rows, "revenue", 300.0) * param_f64(rows, "capex_pct", 0.05))}};
}

ModelResult revenue_build(DataRows rows) {
    const double units = param_f64(rows, "units", 10000.0);
    const double price = param_f64(rows, "price", 30.0);
    return ModelOutput{{"model", "revenue_build"}, {"revenue", num(units * price)}, {"units", num(units)}, {"price", num(price)}};
}

ModelResult three_statement(DataRows rows) {
    const double projected = param_f64(rows, "revenue", 300.0) * (1.0 + param_f64(rows, "revenue_growth", 0.05));
    return ModelOutput{{"model", "three_statement"},
                       {"projected_revenue", num(projected)},
                       {"note", "Three-statement model projects IS, BS, CF together"}};
}

ModelResult depreciation(DataRows rows) {
    // Unguarded: a useful life of 0 has no straight-line charge, written as null.
    const double annual = param_f64(rows, "ppe", 500.0) / param_f64(rows, "useful_life", 10.0);
    return ModelOutput{{"model", "depreciation"}, {"annual_depreciation", num(annual)}, {"method", "straight_line"}};
}

ModelResult tax_model(DataRows rows) {
    const double rate = param_f64(rows, "tax_rate", 0.25);
    return ModelOutput{{"model", "tax_model"}, {"tax", num(param_f64(rows, "ebt", 50.0) * rate)}, {"effective_tax_rate", num(rate)}};
}

}  // namespace vorak::models::corporate_analysis
