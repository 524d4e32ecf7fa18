// Values from projected cash flows: flows grown year by year and discounted,
// with a growing perpetuity after the last projected year (dcf, FCFF, FCFE),
// the tax shield of debt (APV), residual income and economic profit without a
// terminal value, and Gordon's dividend discount. Years run t = 1 .. N with N
// capped, so that no request can run a long loop.
#include <cmath>
#include <cstdint>

#include "models/pricing_general/pricing_general_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::pricing_general {

namespace {

// "projection_years" by the count rule, capped like the other year counts.
Expected<std::uint64_t> projection_years(DataRows rows, std::uint64_t fallback) {
    return param_count(rows, "projection_years", fallback, kMaxLags);
}

struct ProjectedValue {
    double flows;           // sum of the discounted projected flows
    double terminal;        // the growing perpetuity after year N
    double terminal_today;  // that perpetuity discounted over the N years
};

// F = F (1 + growth); pv = F / (1 + rate)^t + pv for t = 1 .. years (the first
// projected year is already grown); then the perpetuity (g + 1) F / (rate - g)
// of the last flow (the base flow when N = 0).
ProjectedValue project(double base, double growth, double rate, double terminal_growth, std::uint64_t years) {
    double flow = base;
    double pv = 0.0;
    for (std::uint64_t t = 1; t <= years; ++t) {
        flow = flow * (1.0 + growth);
        pv = flow / std::pow(1.0 + rate, static_cast<double>(t)) + pv;
    }
    const double terminal = (terminal_growth + 1.0) * flow / (rate - terminal_growth);
    return {pv, terminal, terminal / std::pow(1.0 + rate, static_cast<double>(years))};
}

}  // namespace

ModelResult dcf(DataRows rows) {
    const double fcf = param_f64(rows, "free_cash_flow", 0.0);
    const double growth = param_f64(rows, "growth_rate", 0.05);
    const double wacc = param_f64(rows, "wacc", 0.10);
    const double terminal_growth = param_f64(rows, "terminal_growth", 0.02);
    const double shares = param_f64(rows, "shares_outstanding", 1.0);
    if (!(wacc > 0.0) || !(fcf > 0.0) || !(shares > 0.0)) {
        return ModelError{"free_cash_flow, wacc, and shares_outstanding must be positive"};
    }
    if (!(wacc > terminal_growth)) return ModelError{"terminal_growth must be less than wacc"};
    Expected<std::uint64_t> years = projection_years(rows, 5);
    if (!years) return years.failure();

    const ProjectedValue v = project(fcf, growth, wacc, terminal_growth, *years);
    const double ev = v.flows + v.terminal_today;
    return ModelOutput{{"model", "dcf"},
                       {"pv_fcfs", num(v.flows)},
                       {"terminal_value", num(v.terminal)},
                       {"pv_terminal_value", num(v.terminal_today)},
                       {"enterprise_value", num(ev)},
                       {"equity_value_per_share", num(ev / shares)}};
}

ModelResult fcff_pricing(DataRows rows) {
    const double ebit = param_f64(rows, "ebit", 0.0);
    const double tax = param_f64(rows, "tax_rate", 0.25);
    const double depreciation = param_f64(rows, "depreciation", 0.0);
    const double capex = param_f64(rows, "capex", 0.0);
    const double nwc_change = param_f64(rows, "nwc_change", 0.0);
    const double wacc = param_f64(rows, "wacc", 0.10);
    const double terminal_growth = param_f64(rows, "terminal_growth", 0.02);
    const double growth = param_f64(rows, "growth_rate", 0.05);
    if (!(wacc > 0.0)) return ModelError{"wacc must be positive"};
    if (!(terminal_growth < wacc)) return ModelError{"terminal_growth must be less than wacc"};
    Expected<std::uint64_t> years = projection_years(rows, 5);
    if (!years) return years.failure();

    const double base = (1.0 - tax) * ebit + depreciation - capex - nwc_change;
    const ProjectedValue v = project(base, growth, wacc, terminal_growth, *years);
    return ModelOutput{{"model", "fcff_pricing"},
                       {"base_fcf", num(base)},
                       {"pv_fcff", num(v.flows)},
                       {"terminal_value", num(v.terminal)},
                       {"pv_terminal_value", num(v.terminal_today)},
                       {"enterprise_value", num(v.flows + v.terminal_today)}};
}

ModelResult apv_pricing(DataRows rows) {
    const double unlevered = param_f64(rows, "unlevered_value", 0.0);
    const double tax = param_f64(rows, "tax_rate", 0.25);
    const double debt = param_f64(rows, "debt", 0.0);
    const double cost_of_debt = param_f64(rows, "cost_of_debt", 0.05);
    const double time = param_f64(rows, "time", 10.0);
    if (!(debt >= 0.0) || !(unlevered >= 0.0) || !(time > 0.0)) {
        return ModelError{"unlevered_value and debt must be non-negative, time must be positive"};
    }
    // The yearly shield earned continuously for `time` years and discounted
    // continuously at the cost of debt.
    const double shield = (1.0 - std::exp(-time * cost_of_debt)) * (debt * tax);
    return ModelOutput{{"model", "apv_pricing"},
                       {"unlevered_value", num(unlevered)},
                       {"pv_tax_shield", num(shield)},
                       {"levered_value", num(unlevered + shield)}};
}

ModelResult residual_income_general(DataRows rows) {
    const double book = param_f64(rows, "book_value_per_share", 0.0);
    const double roe = param_f64(rows, "roe", 0.12);
    const double cost = param_f64(rows, "cost_of_equity", 0.10);
    const double growth = param_f64(rows, "growth_rate", 0.05);
    if (!(book > 0.0)) return ModelError{"book_value_per_share must be positive"};
    Expected<std::uint64_t> years = projection_years(rows, 5);
    if (!years) return years.failure();

    // Year 1 earns on the starting book value; the book grows after each year.
    const double spread = roe - cost;
    double b = book;
    double pv = 0.0;
    for (std::uint64_t t = 1; t <= *years; ++t) {
        pv = spread * b / std::pow(1.0 + cost, static_cast<double>(t)) + pv;
        b = b * (1.0 + growth);
    }
    return ModelOutput{{"model", "residual_income_general"},
                       {"initial_ri", num(spread * book)},
                       {"pv_residual_income", num(pv)},
                       {"value_per_share", num(book + pv)}};
}

ModelResult ddm_general(DataRows rows) {
    const double dividend = param_f64(rows, "dividend_per_share", 0.0);
    const double growth = param_f64(rows, "growth_rate", 0.03);
    const double cost = param_f64(rows, "cost_of_equity", 0.10);
    if (!(dividend > 0.0) || !(cost > 0.0)) {
        return ModelError{"dividend_per_share and cost_of_equity must be positive"};
    }
    if (!(growth < cost)) return ModelError{"cost_of_equity must exceed growth_rate"};
    const double next = (growth + 1.0) * dividend;
    const double value = next / (cost - growth);
    // The trailing yield: today's dividend over the value.
    return ModelOutput{{"model", "ddm_general"},
                       {"value_per_share", num(value)},
                       {"next_dividend", num(next)},
                       {"dividend_yield", num(dividend / value)}};
}

ModelResult fcfe_pricing(DataRows rows) {
    const double net_income = param_f64(rows, "net_income", 0.0);
    const double depreciation = param_f64(rows, "depreciation", 0.0);
    const double capex = param_f64(rows, "capex", 0.0);
    const double nwc_change = param_f64(rows, "nwc_change", 0.0);
    const double borrowing = param_f64(rows, "net_borrowing", 0.0);
    const double cost = param_f64(rows, "cost_of_equity", 0.10);
    const double growth = param_f64(rows, "growth_rate", 0.05);
    const double terminal_growth = param_f64(rows, "terminal_growth", 0.02);
    if (!(cost > 0.0)) return ModelError{"cost_of_equity must be positive"};
    if (!(terminal_growth < cost)) return ModelError{"terminal_growth must be less than cost_of_equity"};
    Expected<std::uint64_t> years = projection_years(rows, 5);
    if (!years) return years.failure();

    const double base = net_income + depreciation - capex - nwc_change + borrowing;
    const ProjectedValue v = project(base, growth, cost, terminal_growth, *years);
    return ModelOutput{{"model", "fcfe_pricing"},
                       {"base_fcfe", num(base)},
                       {"pv_fcfe", num(v.flows)},
                       {"terminal_value", num(v.terminal)},
                       {"equity_value", num(v.flows + v.terminal_today)}};
}

ModelResult economic_profit_general(DataRows rows) {
    const double capital = param_f64(rows, "invested_capital", 0.0);
    const double roic = param_f64(rows, "roic", 0.12);
    const double wacc = param_f64(rows, "wacc", 0.10);
    const double growth = param_f64(rows, "growth_rate", 0.03);
    if (!(capital > 0.0)) return ModelError{"invested_capital must be positive"};
    Expected<std::uint64_t> years = projection_years(rows, 10);
    if (!years) return years.failure();

    // The capital grows before the first year's profit; no terminal value.
    const double spread = roic - wacc;
    double c = capital;
    double pv = 0.0;
    for (std::uint64_t t = 1; t <= *years; ++t) {
        c = c * (1.0 + growth);
        pv = spread * c / std::pow(1.0 + wacc, static_cast<double>(t)) + pv;
    }
    return ModelOutput{{"model", "economic_profit_general"},
                       {"initial_ep", num(spread * capital)},
                       {"pv_economic_profit", num(pv)},
                       {"enterprise_value", num(capital + pv)}};
}

}  // namespace vorak::models::pricing_general
