// Closed-form calibration and inverse questions: fit error against market
// quotes, the correlation a basket volatility implies, a conjugate normal
// update, the return and risk of observed weights, the shock that reaches a
// loss threshold, and the residual and mispricing of one observation.
#include <algorithm>
#include <cmath>
#include <string>

#include "models/implied/implied_models.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::implied {

namespace {

// inverse_optimization reads three assets only.
constexpr std::size_t kOptimizationAssets = 3;

// sum of w_i^2 vol_i^2: the basket variance of uncorrelated assets.
double own_variance_sum(const Series& w, const Series& vol) {
    double sum = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) sum += w[i] * w[i] * vol[i] * vol[i];
    return sum;
}

}  // namespace

ModelResult calibration_models(DataRows rows) {
    const Series market = numbered_field_values(rows, "market", kNumberedFieldCount);
    const Series model = numbered_field_values(rows, "model", kNumberedFieldCount);
    if (market.empty() || model.size() != market.size()) return ModelError{"need matching marketN and modelN values"};
    double squares = 0.0;
    for (std::size_t i = 0; i < market.size(); ++i) squares += (market[i] - model[i]) * (market[i] - model[i]);
    const double n = static_cast<double>(market.size());
    return ModelOutput{{"model", "calibration_models"},
                       {"n_instruments", static_cast<std::uint64_t>(market.size())},
                       {"rmse", num(std::sqrt(squares / n))}};
}

// The one correlation rho shared by every pair that makes
// basket_vol^2 = sum w_i^2 vol_i^2 + rho * 2 sum_{i<j} w_i w_j vol_i vol_j.
ModelResult implied_correlation(DataRows rows) {
    const double basket_vol = param_f64(rows, "basket_vol", 0.2);
    const Series w = numbered_field_values(rows, "w", kNumberedFieldCount);
    const Series vol = numbered_field_values(rows, "vol", kNumberedFieldCount);
    if (w.empty() || vol.size() != w.size()) return ModelError{"need matching wN and volN values"};

    const double own = own_variance_sum(w, vol);
    double pairs = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        for (std::size_t j = i + 1; j < w.size(); ++j) pairs += w[i] * w[j] * vol[i] * vol[j];
    }
    const double cross = 2.0 * pairs;
    double rho = 0.0;
    // One asset, or no variance or no cross term to attribute: no correlation to imply.
    if (w.size() >= 2 && own > 0.0 && cross != 0.0) {
        rho = (basket_vol * basket_vol - own) / cross;
        rho = std::isnan(rho) ? -1.0 : std::clamp(rho, -1.0, 1.0);
    }
    return ModelOutput{{"model", "implied_correlation"},
                       {"implied_avg_correlation", num(rho)},
                       {"basket_vol", num(basket_vol)}};
}

// Return and risk of observed weights, the assets taken as uncorrelated.
ModelResult inverse_optimization(DataRows rows) {
    const Series w = numbered_field_values(rows, "w", kOptimizationAssets);
    const Series vol = numbered_field_values(rows, "vol", kOptimizationAssets);
    const Series ret = numbered_field_values(rows, "ret", kOptimizationAssets);
    if (w.size() < 2 || vol.size() != w.size() || ret.size() != w.size()) {
        return ModelError{"need matching wN, volN, retN for at least 2 assets"};
    }
    double portfolio_return = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) portfolio_return += w[i] * ret[i];
    const double variance = own_variance_sum(w, vol);
    const double sharpe = variance > 0.0 ? portfolio_return / std::sqrt(variance) : 0.0;
    return ModelOutput{{"model", "inverse_optimization"},
                       {"portfolio_return", num(portfolio_return)},
                       {"portfolio_vol", num(std::sqrt(variance))},
                       {"implied_sharpe", num(sharpe)},
                       {"observed_weights", num_array(w)}};
}

// Normal prior, normal data with known precisions: the conjugate update.
ModelResult bayesian_calibration(DataRows rows) {
    const double prior_mean = param_f64(rows, "prior_mean", 0.0);
    const double prior_precision = param_f64(rows, "prior_precision", 1.0);
    const double data_mean = param_f64(rows, "data_mean", 0.0);
    const double data_precision = param_f64(rows, "data_precision", 1.0);
    const double total = prior_precision + data_precision;
    return ModelOutput{{"model", "bayesian_calibration"},
                       {"posterior_mean", num((data_mean * data_precision + prior_mean * prior_precision) / total)},
                       {"posterior_std", num(std::sqrt(1.0 / total))}};
}

// The portfolio return at the loss_threshold tail of a normal return:
// it is undershot with probability loss_threshold.
ModelResult reverse_stress_testing(DataRows rows) {
    const double loss_threshold = param_f64(rows, "loss_threshold", 0.1);
    const double vol = param_f64(rows, "portfolio_vol", 0.15);
    const double expected = param_f64(rows, "portfolio_return", 0.08);
    const double z = inverse_normal_cdf(1.0 - loss_threshold);
    return ModelOutput{{"model", "reverse_stress_testing"},
                       {"required_shock", num(expected - vol * z)},
                       {"threshold_loss", num(loss_threshold)}};
}

ModelResult inverse_pricing(DataRows rows) {
    const double model_price = param_f64(rows, "model_price", 0.0);
    const double market_price = param_f64(rows, "market_price", 0.0);
    const double low = param_f64(rows, "search_low", 0.01);
    const double high = param_f64(rows, "search_high", 2.0);
    const double implied = std::fabs(high - low) > 1e-10 ? (low + high) * 0.5 : low;
    return ModelOutput{{"model", "inverse_pricing"},
                       {"target_price", num(market_price)},
                       {"model_price", num(model_price)},
                       {"implied_param", num(implied)},
                       {"param_name", param_text(rows, "param", "unknown")},
                       {"mispricing", num(std::fabs(market_price - model_price))}};
}

ModelResult inverse_problems(DataRows rows) {
    const double residual = param_f64(rows, "observed", 0.0) - param_f64(rows, "model_prediction", 0.0);
    return ModelOutput{
        {"model", "inverse_problems"}, {"residual", num(residual)}, {"squared_residual", num(residual * residual)}};
}

}  // namespace vorak::models::implied
