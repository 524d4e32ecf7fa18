// Risk split by source: factor contributions, stress losses per position,
// tracking-error contributions, the expected shortfall of a return series, the
// rolling volatility of the closes, and the two parts of a liquidity cost.
// Sources are treated as uncorrelated; the shortfall is not split further.
#include <cmath>
#include <cstddef>
#include <span>

#include "models/risk_decomposition/risk_decomposition_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::risk_decomposition {

namespace {

constexpr std::size_t kSources = 5;

// sqrt of the sum of squares: the total of uncorrelated parts.
double root_sum_of_squares(std::span<const double> values) {
    double s = -0.0;
    for (double v : values) s += v * v;
    return std::sqrt(s);
}

}  // namespace

ModelResult factor_risk_decomposition(DataRows rows) {
    const Series loadings = numbered_field_values(rows, "loading", kSources);
    const Series vols = numbered_field_values(rows, "factor_vol", kSources);
    if (loadings.empty() || loadings.size() != vols.size()) {
        return ModelError{"need matching loadingN and factor_volN"};
    }
    const Series contributions = elementwise_product(loadings, vols);
    return ModelOutput{{"model", "factor_risk_decomposition"},
                       {"factor_contributions", num_array(contributions)},
                       {"total_factor_risk", num(root_sum_of_squares(contributions))}};
}

ModelResult stress_loss_decomposition(DataRows rows) {
    const Series weights = numbered_field_values(rows, "w", kSources);
    const Series shocks = numbered_field_values(rows, "shock", kSources);
    if (weights.empty() || weights.size() != shocks.size()) return ModelError{"need matching wN and shockN"};
    const Series losses = elementwise_product(weights, shocks);
    // A plain sum: gains on some positions offset losses on others.
    double total = -0.0;
    for (double loss : losses) total += loss;
    return ModelOutput{{"model", "stress_loss_decomposition"},
                       {"individual_losses", num_array(losses)},
                       {"total_stress_loss", num(total)}};
}

ModelResult active_risk_decomposition(DataRows rows) {
    const Series te = numbered_field_values(rows, "te", kSources);
    if (te.empty()) return ModelError{"need at least one teN"};
    return ModelOutput{{"model", "active_risk_decomposition"},
                       {"tracking_error_contributions", num_array(te)},
                       {"total_tracking_error", num(root_sum_of_squares(te))}};
}

ModelResult es_decomposition(DataRows rows) {
    Expected<Series> returns = extract_series(rows, "returns");
    if (!returns) return returns.failure();
    const double confidence = param_f64(rows, "confidence", 0.95);
    // A confidence below 0 would put the quantile past the last value: refused.
    Expected<double> shortfall = checked_cvar_of_series(*returns, confidence, "returns");
    if (!shortfall) return shortfall.failure();
    return ModelOutput{{"model", "es_decomposition"},
                       {"expected_shortfall", num(*shortfall)},
                       {"confidence", num(confidence)}};
}

ModelResult volatility_decomposition(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    // Every window is recomputed, so the work is returns x window.
    Expected<std::uint64_t> window = param_count(rows, "window", 20, kMaxRollingWindow);
    if (!window) return window.failure();
    if (returns->size() <= *window) return ModelError{"not enough data"};
    if (*window == 0) return ModelError{"window size must be non-zero"};
    const Series rolling = rolling_population_std(*returns, *window);
    return ModelOutput{{"model", "volatility_decomposition"},
                       {"current_volatility", num(rolling.back())},
                       {"volatility_of_volatility", num(population_std(rolling))},
                       {"mean_volatility", num(mean(rolling))}};
}

ModelResult liquidity_risk_decomposition(DataRows rows) {
    const double spread = param_f64(rows, "bid_ask_spread", 0.01);
    const double volume = param_f64(rows, "volume", 1000000.0);
    // Square-root impact; no volume, no impact.
    const double impact = volume > 0.0 ? spread / std::sqrt(volume) : 0.0;
    return ModelOutput{{"model", "liquidity_risk_decomposition"},
                       {"bid_ask_contribution", num(spread)},
                       {"volume_impact", num(impact)},
                       {"total_liquidity_risk", num(spread + impact)}};
}

}  // namespace vorak::models::risk_decomposition
