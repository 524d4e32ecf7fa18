// Further factor regressions: the four-factor fit over every return, the
// q-factor and Carhart fits over the common length of their series, and the
// single-factor market fits behind betting against beta and idiosyncratic
// volatility. No standard errors or t statistics are reported.
#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "models/asset_pricing/asset_pricing_models.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::asset_pricing {

namespace {

ModelOutput four_factor_names() { return ModelOutput::array({"market", "smb", "hml", "mom"}); }

// The four-factor fit uses one row per return, so a present series must cover
// every return rather than be read past its end.
Expected<Series> covering(std::string_view key, Series values, std::size_t returns) {
    if (values.size() < returns) {
        return ModelError{fmt::format("'{}' must hold at least {} values, one per return", key, returns)};
    }
    return values;
}

std::span<const double> first(const Series& values, std::size_t n) { return {values.data(), n}; }

}  // namespace

ModelResult ff4(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const std::size_t n = returns->size();
    Expected<Series> smb = covering("smb", factor_or_zeros(rows, "smb", n), n);
    if (!smb) return smb.failure();
    Expected<Series> hml = covering("hml", factor_or_zeros(rows, "hml", n), n);
    if (!hml) return hml.failure();
    Expected<Series> mom = covering("mom", factor_or_zeros(rows, "mom", n), n);
    if (!mom) return mom.failure();
    Expected<Series> market = covering("market_returns", market_or_own_returns(rows, *returns), n);
    if (!market) return market.failure();
    const double rf = risk_free_rate(rows);
    const Series y = excess_returns(*returns, n, rf);
    const Series x = excess_returns(*market, n, rf);

    Expected<Series> b = ols_coefficients(intercept_design_rows({x, *smb, *hml, *mom}, n), y,
                                          factor_design_terms(x, rf, {*smb, *hml, *mom}, n));
    if (!b) return b.failure();
    return ModelOutput{{"model", "ff4"}, {"alpha", num((*b)[0])}, {"factors", four_factor_names()}};
}

ModelResult q_factor(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const std::size_t l = returns->size();
    const Series investment = factor_or_zeros(rows, "investment", l);
    const Series roe = factor_or_zeros(rows, "roe", l);
    const ExcessReturns excess = excess_over_risk_free(rows, *returns);
    const Series& y = excess.asset;
    const Series& x = excess.market;

    // The shortest series, the market's included, sets the length of the fit.
    const std::size_t n = std::min({l, x.size(), investment.size(), roe.size()});
    Expected<Series> b = ols_coefficients(intercept_design_rows({x, investment, roe}, n), first(y, n),
                                          factor_design_terms(x, excess.rf, {investment, roe}, n));
    if (!b) return b.failure();
    return ModelOutput{{"model", "q_factor"},
                       {"alpha", num((*b)[0])},
                       {"beta_market", num((*b)[1])},
                       {"beta_investment", num((*b)[2])},
                       {"beta_profitability", num((*b)[3])}};
}

ModelResult carhart(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const std::size_t l = returns->size();
    const Series smb = factor_or_zeros(rows, "smb", l);
    const Series hml = factor_or_zeros(rows, "hml", l);
    const Series mom = factor_or_zeros(rows, "mom", l);
    const ExcessReturns excess = excess_over_risk_free(rows, *returns);
    const Series& y = excess.asset;
    const Series& x = excess.market;

    // Unlike the four-factor fit, this one shortens to the common length.
    const std::size_t n = std::min({l, x.size(), smb.size(), hml.size(), mom.size()});
    Expected<Series> b = ols_coefficients(intercept_design_rows({x, smb, hml, mom}, n), first(y, n),
                                          factor_design_terms(x, excess.rf, {smb, hml, mom}, n));
    if (!b) return b.failure();
    return ModelOutput{{"model", "carhart"},
                       {"alpha", num((*b)[0])},
                       {"beta_market", num((*b)[1])},
                       {"beta_smb", num((*b)[2])},
                       {"beta_hml", num((*b)[3])},
                       {"beta_mom", num((*b)[4])},
                       {"factors", four_factor_names()}};
}

ModelResult betting_against_beta(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const ExcessReturns excess = excess_over_risk_free(rows, *returns);
    const Series& y = excess.asset;
    const Series& x = excess.market;
    // A market series shorter than the returns is refused by the fit itself.
    Expected<LinearFit> fit = simple_linear_regression(
        x, y, {excess_return_term_scale(x, excess.rf), excess_return_term_scale(y, excess.rf)});
    if (!fit) return fit.failure();
    // Long low beta, short high beta: the sign opposite to beta's, so that a
    // beta of +0 is shorted and -0 bought; no signal for a NaN beta.
    const double signal = std::isnan(fit->slope) ? fit->slope : -std::copysign(1.0, fit->slope);
    return ModelOutput{{"model", "betting_against_beta"},
                       {"beta", num(fit->slope)},
                       {"bab_signal", num(signal)},
                       {"r_squared", num(fit->r_squared)},
                       {"note", "BAB: long low-beta, short high-beta"}};
}

ModelResult idiosyncratic_volatility(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const Series market = market_or_own_returns(rows, *returns);
    const std::size_t t = std::min(returns->size(), market.size());
    const std::span<const double> x = first(market, t);
    const std::span<const double> y = first(*returns, t);
    Expected<LinearFit> fit = simple_linear_regression(x, y, {return_term_scale(x), return_term_scale(y)});
    if (!fit) return fit.failure();
    Series residuals;
    residuals.reserve(t);
    for (std::size_t i = 0; i < t; ++i) {
        residuals.push_back((*returns)[i] - fit->intercept - fit->slope * market[i]);
    }
    return ModelOutput{{"model", "idiosyncratic_volatility"},
                       {"idio_vol", num(population_std(residuals))},
                       {"note", "IVOL: residual volatility after removing factor exposure"}};
}

}  // namespace vorak::models::asset_pricing
