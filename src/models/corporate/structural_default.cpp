// Merton's structural default model: equity as a European call on the firm's
// assets struck at the face of its debt, default as the assets ending below
// it. One maturity, no default barrier before it, no calibration of V or sigma.
#include <cmath>

#include "models/corporate/corporate_models.hpp"
#include "models/runtime/black_scholes.hpp"
#include "models/runtime/normal.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::corporate {

// Nothing is validated: a volatility or maturity of 0 sends d1 and d2 to an
// infinity (or NaN), which the normal function maps to 0 or 1 (or NaN).
ModelResult merton_structural_default(DataRows rows) {
    const double assets = param_f64(rows, "asset_value", 1000.0);
    const double debt = param_f64(rows, "debt_face", 800.0);
    const double sigma = param_f64(rows, "asset_volatility", 0.2);
    const double t = param_f64(rows, "maturity", 1.0);
    const double r = param_f64(rows, "rf", 0.04);
    const double d1 = black_scholes_d1(assets, debt, t, r, sigma);
    const double d2 = d1 - std::sqrt(t) * sigma;
    const double equity = black_scholes_call_value(assets, std::exp(-r * t) * debt, d1, d2);
    return ModelOutput{{"model", "merton_structural_default"},
                       {"asset_value", num(assets)},
                       {"debt_face", num(debt)},
                       {"distance_to_default", num(d2)},
                       {"equity_value", num(equity)},
                       {"probability_of_default", num(normal_cdf(-d2))}};
}

}  // namespace vorak::models::corporate
