// Real options by analogy with a European call: the project's value is the
// underlying and the investment the strike. Deliberately one formula for every
// option name; no tree, lattice or compound option is built.
#include <cmath>

#include "models/real_options/real_options_models.hpp"
#include "models/runtime/black_scholes.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::real_options {

ModelResult real_option(std::string_view asked, DataRows rows) {
    const double s = param_f64(rows, "project_value", 100.0);
    const double k = param_f64(rows, "strike", 90.0);
    const double t = param_f64(rows, "t", 2.0);
    const double r = param_f64(rows, "r", 0.05);
    const double sigma = param_f64(rows, "sigma", 0.3);
    // No input is checked: sigma or t of 0 give an infinite d1 and the
    // intrinsic value, or NaN (null) at the money forward.
    const double d1 = black_scholes_d1(s, k, t, r, sigma);
    const double d2 = d1 - sigma * std::sqrt(t);
    const double value = black_scholes_call_value(s, std::exp(-r * t) * k, d1, d2);
    return ModelOutput{{"model", asked},
                       {"option_value", num(value)},
                       {"project_value", num(s)},
                       {"exercise_price", num(k)},
                       {"note", "Real option valued via BSM analogy"}};
}

}  // namespace vorak::models::real_options
