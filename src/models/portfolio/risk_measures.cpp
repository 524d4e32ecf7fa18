// Expected shortfall, mean absolute deviation and downside risk of the close
// values as they stand, and their tracking error against a benchmark series.
// No portfolio is optimised: every CVaR name answers the shortfall itself.
#include <cmath>

#include "models/portfolio/portfolio_models.hpp"
#include "models/runtime/active_returns.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::portfolio {

ModelResult min_cvar(DataRows rows) {
    auto x = extract_series(rows, "close");
    if (!x) return x.failure();
    const double confidence = param_f64(rows, "confidence", 0.95);
    // A confidence below 0 would put the quantile past the last value: refused.
    auto shortfall = checked_cvar_of_series(*x, confidence, "close values");
    if (!shortfall) return shortfall.failure();
    return ModelOutput{{"model", "min_cvar"}, {"confidence", num(confidence)}, {"expected_shortfall", num(*shortfall)}};
}

ModelResult mean_absolute_deviation(DataRows rows) {
    auto x = extract_series(rows, "close");
    if (!x) return x.failure();
    // "mean_gini" answers this figure too; no Gini measure is computed.
    const double m = mean(*x);
    double sum = -0.0;
    for (double v : *x) sum += std::fabs(v - m);
    return ModelOutput{{"model", "mean_absolute_deviation"}, {"mad", num(sum / static_cast<double>(x->size()))}};
}

ModelResult mean_downside_risk(DataRows rows) {
    auto x = extract_series(rows, "close");
    if (!x) return x.failure();
    const double threshold = param_f64(rows, "threshold", 0.0);
    // The mean square runs over the values below the threshold only.
    const Series d = downside_squared_deviations(*x, threshold);
    const double risk = d.empty() ? 0.0 : std::sqrt(mean(d));
    return ModelOutput{{"model", "mean_downside_risk"}, {"downside_risk", num(risk)}, {"threshold", num(threshold)}};
}

ModelResult tracking_error(DataRows rows) {
    auto x = extract_series(rows, "close");
    if (!x) return x.failure();
    // The benchmark is subtracted as given. Without two numeric values the
    // holding is its own benchmark and every difference is 0.
    auto benchmark = extract_series(rows, "benchmark_returns");
    const Series a = active_returns(*x, benchmark ? *benchmark : *x);
    return ModelOutput{{"model", "tracking_error"},
                       {"mean_active_return", num(mean(a))},
                       {"tracking_error", num(sample_std(a))}};
}

}  // namespace vorak::models::portfolio
