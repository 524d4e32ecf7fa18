// Volatilities measured on the close returns themselves: ARCH(1) by least
// squares on squared deviations, EWMA, the population standard deviation, and
// the models that report it next to their parameters.
#include <cmath>

#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/volatility/volatility_models.hpp"

namespace vorak::models::volatility {

Series arch_squared_deviations(std::span<const double> values, double m) {
    Series out;
    out.reserve(values.size());
    for (double x : values) out.push_back((x - m) * (x - m));
    return out;
}

ModelResult arch(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    // Returns that vary by no more than their rounding (a steady compounding)
    // deviate by noise alone: their squared deviations are 0, as those of
    // exactly equal returns are, so the fit is that of a steady series.
    const Series e = returns_steady(*r) ? Series(r->size(), 0.0) : arch_squared_deviations(*r, mean(*r));
    // Regress each squared deviation on the one before it. Where the lagged
    // squares are equal up to their rounding (a steady stretch, however it
    // ends) they lie on the constant: there is no ARCH effect to estimate,
    // and the fit on the constant alone leaves alpha 0 and omega the mean of
    // the squares regressed.
    const std::span<const double> all(e);
    const std::size_t pairs = e.size() - 1;
    const std::span<const double> lagged = all.first(pairs);
    const Series terms{0.0, square_term_scale(lagged, return_term_scale(*r))};
    auto coefficients = ols_coefficients_skipping_redundant(linear_design_rows(lagged), all.last(pairs), terms);
    if (!coefficients) return coefficients.failure();
    const double c0 = (*coefficients)[0];
    const double c1 = (*coefficients)[1];

    // A negative (or undefined) intercept or slope is no variance weight.
    const double omega = c0 > 0.0 ? c0 : 0.0;
    const double alpha = c1 > 0.999 ? 0.999 : (c1 > 0.0 ? c1 : 0.0);
    const double long_run = omega / (1.0 - alpha);
    const double last = r->back();
    return ModelOutput{{"model", "arch"},
                       {"omega", num(omega)},
                       {"alpha", num(alpha)},
                       {"long_run_variance", num(long_run)},
                       {"long_run_volatility", num(std::sqrt(long_run))},
                       {"current_volatility", num(std::sqrt(omega + alpha * last * last))}};
}

ModelResult ewma_volatility(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double lambda = param_f64(rows, "lambda", 0.94);
    double v = 0.0;
    for (double x : *r) v = lambda * v + (1.0 - lambda) * x * x;
    const double vol = std::sqrt(v);
    return ModelOutput{{"model", "ewma_volatility"},
                       {"volatility", num(vol)},
                       {"lambda", num(lambda)},
                       {"annualized", num(vol * kAnnualizationFactor)}};
}

ModelResult historical_volatility(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double vol = population_std(*r);
    return ModelOutput{{"model", "historical_volatility"},
                       {"volatility", num(vol)},
                       {"annualized", num(vol * kAnnualizationFactor)}};
}

ModelResult figarch_vol(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    return ModelOutput{{"model", "figarch_vol"},
                       {"approximate_volatility", num(population_std(*r))},
                       {"note", "FIGARCH requires long-memory estimation via ML"}};
}

ModelResult sabr(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    return ModelOutput{{"model", "sabr"},
                       {"alpha", num(param_f64(rows, "alpha", population_std(*r)))},
                       {"beta", num(param_f64(rows, "beta", 0.5))},
                       {"rho", num(param_f64(rows, "rho", -0.3))},
                       {"nu", num(param_f64(rows, "nu", 0.4))},
                       {"note", "SABR model for volatility smile interpolation"}};
}

namespace {

// The rough-volatility answers share one computation under two labels.
ModelResult rough_volatility(DataRows rows, const char* model, const char* note) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    return ModelOutput{{"model", model},
                       {"vol0", num(population_std(*r))},
                       {"hurst", num(param_f64(rows, "hurst", 0.07))},
                       {"note", note}};
}

}  // namespace

ModelResult rough_heston(DataRows rows) {
    return rough_volatility(rows, "rough_heston", "Rough Heston: fractional CIR-type volatility");
}

ModelResult rough_bergomi(DataRows rows) {
    return rough_volatility(rows, "rough_bergomi",
                            "Rough Bergomi: dV = \xce\xbe_t dW^H, \xce\xbe_t = exp(...)");
}

}  // namespace vorak::models::volatility
