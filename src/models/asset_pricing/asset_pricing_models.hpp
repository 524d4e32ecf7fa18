#pragma once
// Models of the asset_pricing module. Each treats the rows as the history of
// one asset: "close" prices (turned into simple returns where needed), factor
// series over all rows paired with the returns by position, and "rf" from the
// first row as a rate per period. Nothing is annualised.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "models/runtime/readers.hpp"
#include "models/runtime/result.hpp"

namespace vorak::models::asset_pricing {

// factor_series.cpp
// The first min(n, values.size()) values, each minus rf.
Series excess_returns(std::span<const double> values, std::size_t n, double rf);
// The numeric column `key`, or `count` zeros when no row holds a number there.
Series factor_or_zeros(DataRows rows, std::string_view key, std::size_t count);
// "market_returns" as given, or a copy of the asset's own returns when absent:
// the asset then serves as its own market.
Series market_or_own_returns(DataRows rows, std::span<const double> returns);
// One design row [1, c0[i], c1[i], ...] per index i < n; every column holds at
// least n values.
Design intercept_design_rows(std::initializer_list<std::span<const double>> columns, std::size_t n);
// The term scales (see ols_coefficients) of the columns of
// intercept_design_rows({market_excess, factors...}, n): none for the
// constant; the market's excess returns over rf and the factors, returns all,
// each rounded at the size of 1 + r.
Series factor_design_terms(std::span<const double> market_excess, double rf,
                           std::initializer_list<std::span<const double>> factors, std::size_t n);
// The "rf" of the first row, 0 when absent.
double risk_free_rate(DataRows rows);
// The asset's returns and its market's (market_or_own_returns) over the
// risk-free rate; the market's at most as many as the asset's.
struct ExcessReturns {
    Series asset;
    Series market;
    double rf;
};
ExcessReturns excess_over_risk_free(DataRows rows, std::span<const double> returns);

// capm.cpp
ModelResult capm(DataRows rows);
ModelResult zero_beta_capm(DataRows rows);

// fama_french.cpp
ModelResult fama_french_3(DataRows rows);
ModelResult fama_french_5(DataRows rows);
ModelResult fama_french_6(DataRows rows);

// factor_proxies.cpp
ModelResult size_factor(DataRows rows);
ModelResult value_factor(DataRows rows);
ModelResult dgtw(DataRows rows);

// factor_regressions.cpp
ModelResult ff4(DataRows rows);
ModelResult q_factor(DataRows rows);
ModelResult carhart(DataRows rows);
ModelResult betting_against_beta(DataRows rows);
ModelResult idiosyncratic_volatility(DataRows rows);

// factor_signals.cpp
ModelResult low_volatility(DataRows rows);
ModelResult quality_factor(DataRows rows);
ModelResult momentum_factor(DataRows rows);

// theory_answers.cpp (the consumption-based note is a fixed answer of the table)
ModelResult campbell_shiller(DataRows rows);
ModelResult apt(DataRows rows);

}  // namespace vorak::models::asset_pricing
