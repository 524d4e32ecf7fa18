// Kelly and fractional Kelly fractions, inverse-volatility and risk-parity
// weights, the equal weight, the hierarchical-risk-parity summary and the
// Black-Litterman scaling of one holding. Kelly fractions are neither clamped
// nor scaled; no clustering, bisection or view blending is computed.
#include <cmath>

#include "models/portfolio/portfolio_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::portfolio {

namespace {

// Σ (x - mean)² / (n - 1); callers pass at least two values.
double sample_variance(std::span<const double> x, double m) {
    double s = -0.0;
    for (double v : x) s += (v - m) * (v - m);
    return s / static_cast<double>(x.size() - 1);
}

struct KellyStats {
    double mean;
    double variance;
    double fraction;  // may overflow to infinity for a tiny variance
};

// True when the values do not vary beyond the rounding they carry at `scale`
// (or their spread is not a positive number).
bool no_dispersion(double spread, std::size_t n, double scale) {
    return !(spread > 0.0) || zero_up_to_rounding(spread, n, scale);
}

// The fraction mean / variance is formed on the unit-scaled copy (the
// quotient of the originals up to a power of two), so that it is found
// wherever it is representable, also when the variance itself is not.
KellyStats kelly_stats(std::span<const double> x) {
    const UnitScaled scaled = unit_scaled(x);
    const double m = mean(scaled.values);
    const double var = sample_variance(scaled.values, m);
    const bool flat = no_dispersion(std::sqrt(var), x.size(), largest_magnitude(scaled.values));
    const int e = scaled.exponent;
    return {std::ldexp(m, e), std::ldexp(var, 2 * e), flat ? 0.0 : std::ldexp(m / var, -e)};
}

// 1 / vol, or 1 when there is no dispersion (vol of n values rounded at scale).
double inverse_of(double vol, std::size_t n, double scale) {
    return no_dispersion(vol, n, scale) ? 1.0 : 1.0 / vol;
}

}  // namespace

ModelResult kelly(DataRows rows) {
    auto x = extract_series(rows, "close");
    if (!x) return x.failure();
    const KellyStats k = kelly_stats(*x);
    return ModelOutput{{"model", "kelly"},
                       {"expected_return", num(k.mean)},
                       {"kelly_fraction", num(k.fraction)},
                       {"variance", num(k.variance)}};
}

ModelResult fractional_kelly(DataRows rows) {
    auto x = extract_series(rows, "close");
    if (!x) return x.failure();
    const double fraction = param_f64(rows, "fraction", 0.5);
    const double full = kelly_stats(*x).fraction;
    // An infinite full fraction is shown as null and scales as 0.
    const double scaled = std::isfinite(full) ? full * fraction : 0.0;
    return ModelOutput{{"model", "fractional_kelly"},
                       {"fraction", num(fraction)},
                       {"fractional_kelly", num(scaled)},
                       {"full_kelly", num(full)}};
}

ModelResult inverse_volatility(DataRows rows) {
    auto x = extract_series(rows, "close");
    if (!x) return x.failure();
    // The dispersion of the values themselves, not of their returns.
    const double weight = inverse_of(sample_std(*x), x->size(), largest_magnitude(*x));
    return ModelOutput{{"model", "inverse_volatility"}, {"weight", num(weight)}};
}

ModelResult risk_parity(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double vol = sample_std(*r);
    return ModelOutput{{"model", "risk_parity"},
                       {"note", "Risk parity: equal risk contribution from each asset"},
                       {"volatility", num(vol)},
                       {"weight", num(inverse_of(vol, r->size(), return_term_scale(*r)))}};
}

ModelResult equal_weight(DataRows /*rows*/) {
    return ModelOutput{{"model", "equal_weight"}, {"note", "1/N equal weighting"}, {"weight", num(1.0)}};
}

ModelResult hierarchical_risk_parity(DataRows rows) {
    auto x = extract_series(rows, "close");
    if (!x) return x.failure();
    return ModelOutput{{"model", "hrp"},
                       {"expected_return", num(mean(*x))},
                       {"note", "Hierarchical Risk Parity via recursive bisection"}};
}

ModelResult black_litterman(DataRows rows) {
    auto x = extract_series(rows, "close");
    if (!x) return x.failure();
    const double tau = param_f64(rows, "tau", 0.05);
    // Echoed under "risk_aversion"; it enters no computation.
    const double risk_aversion = param_f64(rows, "market_risk_aversion", 2.5);
    const double m = mean(*x);
    return ModelOutput{{"model", "black_litterman"},
                       {"bl_expected_return", num(m * tau)},
                       {"bl_variance", num((1.0 + tau) * sample_variance(*x, m))},
                       {"risk_aversion", num(risk_aversion)},
                       {"tau", num(tau)}};
}

}  // namespace vorak::models::portfolio
