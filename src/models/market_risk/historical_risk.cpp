// Historical value at risk and expected shortfall of the close returns, and
// drawdowns: of the closes themselves and of the wealth path of the returns.
// The quantiles interpolate linearly between order statistics; no tail is fitted.
#include <cmath>
#include <cstdint>
#include <span>

#include "models/market_risk/market_risk_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/sorting.hpp"

namespace vorak::models::market_risk {

namespace {

// w[i] = start * (1 + r[0]) * ... * (1 + r[i]).
Series wealth_path(std::span<const double> returns, double start) {
    Series w;
    w.reserve(returns.size());
    double wealth = start;
    for (double r : returns) {
        wealth *= 1.0 + r;
        w.push_back(wealth);
    }
    return w;
}

// The fall of each wealth value from its running peak, as a fraction of the
// peak. The peak starts at the starting wealth, so a loss in the first period
// counts as a drawdown.
Series drawdown_series(std::span<const double> w, double start) {
    Series d;
    d.reserve(w.size());
    double peak = start;
    for (double x : w) {
        if (x > peak) peak = x;
        d.push_back((peak - x) / peak);
    }
    return d;
}

Expected<Series> drawdowns_of_close(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    return drawdown_series(wealth_path(*returns, 1.0), 1.0);
}

}  // namespace

Expected<HistoricalTail> historical_tail(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double confidence = param_f64(rows, "confidence", 0.99);
    Expected<double> var = checked_var_of_series(*returns, confidence, "returns");
    if (!var) return var.failure();
    Expected<double> es = checked_cvar_of_series(*returns, confidence, "returns");
    if (!es) return es.failure();
    return HistoricalTail{confidence, *var, *es, returns->size()};
}

ModelResult historical_var(DataRows rows) {
    Expected<HistoricalTail> tail = historical_tail(rows);
    if (!tail) return tail.failure();
    return ModelOutput{{"model", "historical_var"},
                       {"confidence", num(tail->confidence)},
                       {"expected_shortfall", num(tail->expected_shortfall)},
                       {"n_observations", static_cast<std::uint64_t>(tail->n_returns)},
                       {"var", num(tail->var)}};
}

ModelResult expected_shortfall(DataRows rows) {
    Expected<HistoricalTail> tail = historical_tail(rows);
    if (!tail) return tail.failure();
    return ModelOutput{{"model", "expected_shortfall"},
                       {"confidence", num(tail->confidence)},
                       {"expected_shortfall", num(tail->expected_shortfall)}};
}

ModelResult maximum_drawdown(DataRows rows) {
    // On the closes themselves: no returns, so a zero close is no fault here.
    Expected<Series> closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    return ModelOutput{{"model", "maximum_drawdown"}, {"max_drawdown", num(max_drawdown_of_series(*closes))}};
}

ModelResult expected_drawdown(DataRows rows) {
    Expected<Series> d = drawdowns_of_close(rows);
    if (!d) return d.failure();
    double sum = -0.0;
    double largest = 0.0;
    for (double x : *d) {
        sum += x;
        if (x > largest) largest = x;  // a NaN (overflowed wealth) is never taken
    }
    return ModelOutput{{"model", "expected_drawdown"},
                       {"expected_drawdown", num(sum / static_cast<double>(d->size()))},
                       {"max_drawdown", num(largest)}};
}

ModelResult drawdown_at_risk(DataRows rows) {
    Expected<Series> d = drawdowns_of_close(rows);
    if (!d) return d.failure();
    const double confidence = param_f64(rows, "confidence", 0.95);
    // Refused as the historical VaR refuses it, though the position below
    // could not leave the series.
    if (d->size() >= 2 && confidence < 0.0) return ModelError{"'confidence' must be at least 0"};
    for (double x : *d) {
        if (std::isnan(x)) return ModelError{"drawdowns are not finite"};
    }
    // Drawdowns are losses counted upwards: their risk is the upper quantile.
    const Series sorted = sorted_copy(*d);
    return ModelOutput{{"model", "drawdown_at_risk"}, {"var_drawdown", num(quantile_sorted(sorted, confidence))}};
}

}  // namespace vorak::models::market_risk
