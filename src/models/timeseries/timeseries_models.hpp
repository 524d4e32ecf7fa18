#pragma once
// The time-series models of this module: autoregressions, smoothing, long
// memory, vector autoregressions, state-space filters and the short
// closed-form models the dispatcher answers directly.

#include <cstdint>
#include <span>
#include <string_view>

#include "models/runtime/readers.hpp"
#include "models/runtime/result.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

// Short closed-form models.
ModelResult ar(DataRows rows);
ModelResult ols(DataRows rows);
ModelResult ridge(DataRows rows);
ModelResult ets(DataRows rows);
ModelResult extended_kalman(DataRows rows);

// Probit and the two-step selection model. The scoring fails as
// fit_binary_choice_line does, naming `model`.
Expected<BinaryChoiceLine> probit_fisher_scoring(std::span<const double> t, std::span<const double> y,
                                                 std::string_view model, bool early_stop);
ModelResult probit(DataRows rows);
ModelResult heckman_selection(DataRows rows);

// Autoregressive and moving-average family.
struct ArFit {
    Series coefficients;  // lag 1 first
    double residual_variance;
};
// Least squares of y[t] on its p lags, without intercept. term_scale is the
// size of the terms each y was rounded at (return_term_scale for returns): a
// lag that repeats the lags before it within that rounding, as the lags of a
// steady stretch do, gets the coefficient 0.
Expected<ArFit> ar_fit(std::span<const double> y, std::uint64_t p, double term_scale);
ModelResult ma(DataRows rows);
ModelResult arma(DataRows rows);
ModelResult arima(DataRows rows);
ModelResult sarima(DataRows rows);
ModelResult arimax(DataRows rows);

// Exponential smoothing.
ModelResult simple_exponential_smoothing(DataRows rows);
ModelResult holt(DataRows rows);
ModelResult holt_winters(DataRows rows);
ModelResult theta(DataRows rows);

// Long memory and mixed frequency.
ModelResult arfima(DataRows rows);
ModelResult midas(DataRows rows);

// Vector autoregressions.
ModelResult var(DataRows rows);
ModelResult svar(DataRows rows);
ModelResult bvar(DataRows rows);
ModelResult favar(DataRows rows);
ModelResult vecm(DataRows rows);

// State-space filters.
ModelResult kalman_filter(DataRows rows);
ModelResult unscented_kalman(DataRows rows);
ModelResult particle_filter(DataRows rows);
ModelResult dynamic_factor(DataRows rows);
ModelResult hamiltonian_state_space(DataRows rows);

}  // namespace vorak::models::timeseries
