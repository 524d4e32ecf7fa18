// European FX option prices by Garman-Kohlhagen: Black-Scholes with the
// foreign rate as a continuous yield. No greeks, no smile: one flat sigma.
#include <cmath>

#include "models/fx/fx_models.hpp"
#include "models/runtime/black_scholes.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::fx {

ModelResult garman_kohlhagen(DataRows rows) {
    const double spot = param_f64(rows, "spot", 1.1);
    const double strike = param_f64(rows, "strike", 1.1);
    const double rd = param_f64(rows, "domestic_rate", 0.05);
    const double rf = param_f64(rows, "foreign_rate", 0.03);
    const double t = param_f64(rows, "t", 1.0);
    const double sigma = param_f64(rows, "sigma", 0.1);
    if (t <= 0.0 || spot <= 0.0 || strike <= 0.0 || sigma <= 0.0) return ModelError{"Positive values required"};

    // The spot discounted at the foreign rate plays the asset without
    // dividends, and the drift is rd - rf: the shared Black-Scholes pieces
    // then give the Garman-Kohlhagen prices over the same normal_cdf.
    const double d1 = black_scholes_d1(spot, strike, t, rd - rf, sigma);
    const double d2 = d1 - sigma * std::sqrt(t);
    const double foreign_spot = spot * std::exp(-rf * t);
    const double discounted_strike = strike * std::exp(-rd * t);
    return ModelOutput{{"model", "garman_kohlhagen"},
                       {"call", num(black_scholes_call_value(foreign_spot, discounted_strike, d1, d2))},
                       {"put", num(black_scholes_put_value(foreign_spot, discounted_strike, d1, d2))}};
}

}  // namespace vorak::models::fx
