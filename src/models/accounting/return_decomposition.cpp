// The return on equity taken apart: the three-factor and five-factor DuPont
// products, and the return on invested capital. Turnover and leverage divide
// unguarded (a zero base answers null); no further breakdown of the return on
// invested capital is made.
#include <algorithm>
#include <cmath>

#include "models/accounting/accounting_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::accounting {

namespace {

// A burden or margin whose base is (almost) zero counts as 0.
double nonzero_quotient(double numerator, double divisor) {
    return std::abs(divisor) > 1e-10 ? numerator / divisor : 0.0;
}

}  // namespace

ModelResult dupont(DataRows rows) {
    const double net_income = param_f64(rows, "net_income", 30.0);
    const double revenue = param_f64(rows, "revenue", 300.0);
    const double total_assets = param_f64(rows, "total_assets", 1000.0);
    const double equity = param_f64(rows, "equity", 400.0);
    // Revenue below 1 is floored to 1 for the margin only; the turnover and
    // the echoed components keep it as read.
    const double margin = net_income / std::max(revenue, 1.0);
    const double turnover = revenue / total_assets;
    const double leverage = total_assets / equity;
    const double roe = (turnover * margin) * leverage;
    return ModelOutput{{"model", "dupont"},
                       {"net_profit_margin", num(margin)},
                       {"asset_turnover", num(turnover)},
                       {"leverage", num(leverage)},
                       {"roe", num(roe)},
                       {"components", ModelOutput{{"equity", num(equity)},
                                                  {"net_income", num(net_income)},
                                                  {"revenue", num(revenue)},
                                                  {"total_assets", num(total_assets)}}}};
}

ModelResult extended_dupont(DataRows rows) {
    const double net_income = param_f64(rows, "net_income", 30.0);
    const double ebt = param_f64(rows, "ebt", 40.0);
    const double ebit = param_f64(rows, "ebit", 50.0);
    const double revenue = param_f64(rows, "revenue", 300.0);
    const double total_assets = param_f64(rows, "total_assets", 1000.0);
    const double equity = param_f64(rows, "equity", 400.0);
    const double tax_burden = nonzero_quotient(net_income, ebt);
    const double interest_burden = nonzero_quotient(ebt, ebit);
    const double operating_margin = nonzero_quotient(ebit, revenue);
    const double turnover = revenue / total_assets;
    const double leverage = total_assets / equity;
    const double roe = (((tax_burden * interest_burden) * operating_margin) * turnover) * leverage;
    return ModelOutput{{"model", "extended_dupont"},
                       {"tax_burden", num(tax_burden)},
                       {"interest_burden", num(interest_burden)},
                       {"operating_margin", num(operating_margin)},
                       {"asset_turnover", num(turnover)},
                       {"leverage", num(leverage)},
                       {"roe", num(roe)}};
}

ModelResult roic_tree(DataRows rows) {
    const double net_income = param_f64(rows, "net_income", 30.0);
    const double invested_capital = param_f64(rows, "invested_capital", 700.0);
    return ModelOutput{{"model", "roic_tree"}, {"roic", num(guarded_quotient(net_income, invested_capital))}};
}

}  // namespace vorak::models::accounting
