// Merton's structural model: equity is a European call on the firm's assets
// struck at the face of the debt. Its expected loss is a rate under a fixed 40 %
// recovery, not an amount; no first-passage (barrier) default is modelled.
#include <cmath>

#include "models/credit_risk/credit_risk_models.hpp"
#include "models/runtime/black_scholes.hpp"
#include "models/runtime/normal.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::credit_risk {

ModelResult merton_structural(DataRows rows) {
    const double assets = param_f64(rows, "asset_value", 1000.0);
    const double debt_face = param_f64(rows, "debt_face", 800.0);
    const double sigma = param_f64(rows, "asset_volatility", 0.25);
    const double maturity = param_f64(rows, "maturity", 1.0);
    const double r = param_f64(rows, "rf", 0.03);

    // Maturity 0 or debt 0 make d1 and d2 +inf: no default, equity V - D or V.
    const double d1 = black_scholes_d1(assets, debt_face, maturity, r, sigma);
    const double d2 = d1 - std::sqrt(maturity) * sigma;
    const double equity = black_scholes_call_value(assets, debt_face * std::exp(-r * maturity), d1, d2);
    const double debt = assets - equity;
    // A debt worth nothing (or not a number) has no yield to speak of: spread 0.
    const double spread = debt > 0.0 ? -std::log(std::exp(r * maturity) * (debt / debt_face)) / maturity : 0.0;
    const double pd = normal_cdf(-d2);
    return ModelOutput{{"model", "merton_structural"},
                       {"probability_of_default", num(pd)},
                       {"distance_to_default", num(d2)},
                       {"equity_value", num(equity)},
                       {"debt_value", num(debt)},
                       {"credit_spread", num(spread)},
                       {"expected_loss", num(pd * 0.6)},
                       {"note", "Assumes 40% recovery rate"}};
}

}  // namespace vorak::models::credit_risk
