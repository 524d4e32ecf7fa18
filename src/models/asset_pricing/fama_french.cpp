// The Fama-French three-factor regression, and the five- and six-factor
// answers that wrap it. The wrappers run no regression of their own: they name
// the further factors and say whether "rmw" and "cma" were supplied.
#include <algorithm>
#include <span>
#include <utility>

#include "models/asset_pricing/asset_pricing_models.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::asset_pricing {

ModelResult fama_french_3(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const std::size_t m = returns->size();
    // Absent factors enter as zero columns, which the solver fits with a zero
    // coefficient; the asset stands in for an absent market.
    const Series smb = factor_or_zeros(rows, "smb", m);
    const Series hml = factor_or_zeros(rows, "hml", m);
    const ExcessReturns excess = excess_over_risk_free(rows, *returns);
    const Series& y = excess.asset;
    const Series& x = excess.market;

    const std::size_t k = std::min({x.size(), smb.size(), hml.size(), y.size()});
    // A regression that cannot be solved is reported, not answered with zeros.
    Expected<Series> b = ols_coefficients(intercept_design_rows({x, smb, hml}, k), std::span<const double>(y.data(), k),
                                          factor_design_terms(x, excess.rf, {smb, hml}, k));
    if (!b) return b.failure();
    return ModelOutput{{"model", "fama_french_3"},
                       {"alpha", num((*b)[0])},
                       {"beta_market", num((*b)[1])},
                       {"beta_smb", num((*b)[2])},
                       {"beta_hml", num((*b)[3])},
                       {"factors", ModelOutput::array({"market", "smb", "hml"})}};
}

ModelResult fama_french_5(DataRows rows) {
    ModelResult base = fama_french_3(rows);
    if (!base) return base;
    return ModelOutput{{"model", "fama_french_5"},
                       {"base", std::move(*base)},
                       {"rmw_available", !collect_numeric_field(rows, "rmw").empty()},
                       {"cma_available", !collect_numeric_field(rows, "cma").empty()},
                       {"factors", ModelOutput::array({"market", "smb", "hml", "rmw", "cma"})}};
}

ModelResult fama_french_6(DataRows rows) {
    ModelResult base = fama_french_5(rows);
    if (!base) return base;
    return ModelOutput{{"model", "fama_french_6"},
                       {"base", std::move(*base)},
                       {"factors", ModelOutput::array({"market", "smb", "hml", "rmw", "cma", "mom"})}};
}

}  // namespace vorak::models::asset_pricing
