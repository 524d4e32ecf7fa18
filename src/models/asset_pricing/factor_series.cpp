// The inputs the asset-pricing regressions share: excess returns, factor
// columns with their stand-ins when absent, and design rows with an intercept.
// Series are paired by position in their own lists, never by row.
#include <algorithm>

#include "models/asset_pricing/asset_pricing_models.hpp"
#include "models/runtime/rounding.hpp"

namespace vorak::models::asset_pricing {

// Stops at the shorter of n and the series, so the result can hold fewer than n values: five
// values with n = 8 give five.
Series excess_returns(std::span<const double> values, std::size_t n, double rf) {
    const std::size_t count = std::min(n, values.size());
    Series out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(values[i] - rf);
    return out;
}

// Only an empty series becomes zeros. A short one keeps its own length, so callers must shorten
// the fit or refuse it.
Series factor_or_zeros(DataRows rows, std::string_view key, std::size_t count) {
    Series values = collect_numeric_field(rows, key);
    if (values.empty()) values.assign(count, 0.0);
    return values;
}

// With no market data the asset is regressed on itself.
Series market_or_own_returns(DataRows rows, std::span<const double> returns) {
    Series market = collect_numeric_field(rows, "market_returns");
    if (market.empty()) market.assign(returns.begin(), returns.end());
    return market;
}

// The market is cut to the number of returns but may still be shorter; the asset side keeps every
// return.
ExcessReturns excess_over_risk_free(DataRows rows, std::span<const double> returns) {
    const Series market = market_or_own_returns(rows, returns);
    const double rf = risk_free_rate(rows);
    return {excess_returns(returns, returns.size(), rf), excess_returns(market, returns.size(), rf), rf};
}

// Each column must hold at least n values, as the reads are unchecked. The leading 1.0 makes
// coefficient 0 the intercept, and the rest follow column order.
Design intercept_design_rows(std::initializer_list<std::span<const double>> columns, std::size_t n) {
    Design design(n);
    for (std::size_t i = 0; i < n; ++i) {
        Series& row = design[i];
        row.reserve(columns.size() + 1);
        row.push_back(1.0);
        for (std::span<const double> column : columns) row.push_back(column[i]);
    }
    return design;
}

// Terms must keep the order of the design columns: intercept, market, factors. Only the market has
// rf subtracted, so only its scale takes rf.
Series factor_design_terms(std::span<const double> market_excess, double rf,
                           std::initializer_list<std::span<const double>> factors, std::size_t n) {
    Series terms{0.0, excess_return_term_scale(market_excess.first(n), rf)};
    for (std::span<const double> factor : factors) terms.push_back(return_term_scale(factor.first(n)));
    return terms;
}

// Without "rf" the rate is 0, and excess returns equal plain returns.
double risk_free_rate(DataRows rows) { return param_f64(rows, "rf", 0.0); }

}  // namespace vorak::models::asset_pricing
