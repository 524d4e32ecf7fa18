// The capital asset pricing model: the asset's excess returns regressed on the
// market's, and its zero-beta form. No standard errors, nothing annualised.
#include <algorithm>
#include <span>

#include "models/asset_pricing/asset_pricing_models.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::asset_pricing {

ModelResult capm(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const ExcessReturns excess = excess_over_risk_free(rows, *returns);
    const Series& y = excess.asset;
    const Series& x = excess.market;

    // Surplus values at the end of the longer series are left out.
    const std::size_t k = std::min(x.size(), y.size());
    if (k < 3) return ModelError{"need >= 3 observations for CAPM"};
    const std::span<const double> xs(x.data(), k);
    const std::span<const double> ys(y.data(), k);
    Expected<LinearFit> fit = simple_linear_regression(
        xs, ys, {excess_return_term_scale(xs, excess.rf), excess_return_term_scale(ys, excess.rf)});
    if (!fit) return fit.failure();

    double market_sum = -0.0;
    for (double v : xs) market_sum += v;
    const double beta = fit->slope;
    const double expected_return = excess.rf + beta * (market_sum / static_cast<double>(k));
    // A NaN beta is neither above nor below 1.
    const char* interpretation = beta > 1.0 ? "aggressive" : beta < 1.0 ? "defensive" : "market";
    return ModelOutput{{"model", "capm"},
                       {"alpha", num(fit->intercept)},
                       {"beta", num(beta)},
                       {"expected_return", num(expected_return)},
                       {"interpretation", interpretation},
                       {"r_squared", num(fit->r_squared)},
                       {"rf", num(excess.rf)}};
}

ModelResult zero_beta_capm(DataRows rows) {
    // The returns only check the closes: a zero-beta asset earns rf whatever they are.
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    return ModelOutput{{"model", "zero_beta_capm"},
                       {"expected_return", num(risk_free_rate(rows))},
                       {"note", "Zero-beta CAPM: E[R] = Rf + 0 * (E[Rm] - Rf)"}};
}

}  // namespace vorak::models::asset_pricing
