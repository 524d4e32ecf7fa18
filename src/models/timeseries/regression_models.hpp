#pragma once
// Trend regressions of the closes on the time index (weighted, penalised,
// robust, nonparametric, generalised, censored, Bayesian, panel and IV, causal
// designs), copulas of close and volume, and extreme-value summaries.

#include <cstdint>

#include "models/runtime/readers.hpp"
#include "models/runtime/result.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::timeseries {

// Weighted, generalised and component regressions.
ModelResult wls(DataRows rows);
ModelResult gls(DataRows rows);
ModelResult pcr(DataRows rows);
ModelResult pls(DataRows rows);

// Penalised regression.
ModelResult lasso(DataRows rows);
ModelResult elastic_net(DataRows rows);

// Robust, quantile and RANSAC regression.
ModelResult robust_regression(DataRows rows);
ModelResult quantile_regression(DataRows rows);
ModelResult ransac(DataRows rows);

// Polynomial, spline, kernel and additive regression.
ModelResult polynomial_regression(DataRows rows);
ModelResult spline_regression(DataRows rows);
ModelResult kernel_regression(DataRows rows);
ModelResult gam(DataRows rows);

// Generalised linear models.
ModelResult poisson_regression(DataRows rows);
ModelResult negative_binomial_regression(DataRows rows);
ModelResult glm(DataRows rows);
ModelResult logistic_regression(DataRows rows);

// Censored and Bayesian regression.
ModelResult tobit(DataRows rows);
ModelResult bayesian_regression(DataRows rows);

// Panel, GMM and instrumental-variable models.
ModelResult panel_data(DataRows rows);
ModelResult gmm(DataRows rows);
ModelResult iv_2sls(DataRows rows);

// Causal and event designs.
ModelResult did(DataRows rows);
ModelResult regression_discontinuity(DataRows rows);
ModelResult synthetic_control(DataRows rows);
ModelResult event_study(DataRows rows);

// Copulas of close and volume.
ModelResult gaussian_copula(DataRows rows);
ModelResult t_copula(DataRows rows);
ModelResult archimedean_copula(DataRows rows);
ModelResult clayton_copula(DataRows rows);
ModelResult gumbel_copula(DataRows rows);
ModelResult frank_copula(DataRows rows);

// Extreme values.
ModelResult pot(DataRows rows);
ModelResult block_maxima(DataRows rows);
// u - x for each return x at or below u, in series order.
Series pot_exceedances(std::span<const double> returns, double u);

// Shared pieces of the trend regressions.

// The closes y and their time index t = 0, 1, ..., n-1.
struct CloseTrend {
    Series y;
    Series t;
};

// Reads "close" (at least two values) and builds its time index.
Expected<CloseTrend> read_close_trend(DataRows rows);

// The least-squares line of the closes on the time index.
Expected<LinearFit> close_trend_fit(const CloseTrend& data);

// {"intercept", "r_squared", "slope"} of a fit, for the models that answer the
// plain trend line under their own name and note.
ModelOutput trend_line_members(const LinearFit& fit);

// Reads the closes, fits the trend line and answers its members with the
// given "model" and "note".
ModelResult noted_trend_line(DataRows rows, const char* model, const char* note);

// y_i - intercept - slope * t_i for every i.
Series line_residuals(const CloseTrend& data, double slope, double intercept);

// SSE = the sum of (y_i - f_i)^2 of fitted values f against y and SST = the
// sum of (y_i - y_mean)^2 about the plain mean, both in units of the closes'
// magnitude (`unit_scale` of y), so that closes of any magnitude give the
// same ratio as at scale 1.
struct FitSquares {
    double sse;
    double sst;
};
FitSquares fit_squares(std::span<const double> y, std::span<const double> f);

// 1 - SSE / SST, unguarded: a constant y gives a non-finite value.
double fitted_r_squared(std::span<const double> y, std::span<const double> f);

// The weighted least-squares line of y on t over the first m points.
struct WeightedLine {
    double slope;
    double intercept;
};
WeightedLine weighted_line(std::span<const double> t, std::span<const double> y, std::span<const double> w,
                           std::size_t m);

}  // namespace vorak::models::timeseries
