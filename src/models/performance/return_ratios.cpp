// Sharpe, Sortino, Treynor and M2 of the close returns: per-period figures,
// never annualised, with "rf" subtracted as given.
#include <cmath>

#include "models/performance/performance_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::performance {

ModelResult sharpe_ratio(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double rf = param_f64(rows, "rf", 0.0);
    return ModelOutput{{"model", "sharpe_ratio"}, {"rf", num(rf)}, {"sharpe", num(sharpe_of_series(*r, rf))}};
}

ModelResult sortino_ratio(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    // The risk-free rate is the target: the ratio has no target of its own.
    const double target = param_f64(rows, "rf", 0.0);
    return ModelOutput{{"model", "sortino_ratio"}, {"sortino", num(sortino_of_series(*r, target))}};
}

ModelResult treynor_ratio(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double rf = param_f64(rows, "rf", 0.0);
    const double beta = param_f64(rows, "beta", 1.0);
    const double treynor = std::fabs(beta) > 1e-10 ? (mean(*r) - rf) / beta : 0.0;
    return ModelOutput{{"model", "treynor_ratio"}, {"treynor", num(treynor)}};
}

ModelResult m2_measure(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double rf = param_f64(rows, "rf", 0.0);
    const double sd = sample_std(*r);
    // The benchmark volatility is taken as given, against per-period returns.
    const double bench_vol = param_f64(rows, "bench_vol", 0.15);
    const bool no_spread = !(sd > 0.0) || zero_up_to_rounding(sd, r->size(), return_term_scale(*r));
    const double m2 = no_spread ? rf : rf + (mean(*r) - rf) * bench_vol / sd;
    return ModelOutput{{"model", "m2_measure"}, {"m2", num(m2)}, {"m2_return", num(m2)}};
}

}  // namespace vorak::models::performance
