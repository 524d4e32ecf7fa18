#pragma once
// Models of the probability module: summaries of a close series in the terms
// of stochastic processes (Markov chains, point processes, Levy-type laws,
// diffusions, mean reversion, regimes). Every model is a fixed pass over the
// series: nothing is fitted iteratively, nothing is random, nothing annualised.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "models/runtime/result.hpp"

namespace vorak::models::probability {

// ---- helpers shared by several models ----

// `value` when it is above `floor`, otherwise `floor` (NaN included): the
// guard of a divisor or a moment that must not vanish.
inline double at_least(double value, double floor) { return value > floor ? value : floor; }

// (1/n) * sum of ((x - m) / sd)^power: the standardised moment of the values;
// NaN for every term when sd is 0.
double standardized_moment(std::span<const double> values, double m, double sd, int power);

// The values x, in order, with |x| > |t| (events), and those with |x| <= |t|.
Series values_above_abs_threshold(std::span<const double> values, double t);
Series values_within_abs_threshold(std::span<const double> values, double t);
// The positions, ascending, of the values with |x| > |t|.
std::vector<std::size_t> hawkes_event_indices(std::span<const double> values, double t);
// The positions, ascending, of the values with |x - centre| > bound (strictly;
// a NaN is never selected).
std::vector<std::size_t> deviation_indices(std::span<const double> values, double centre, double bound);
// The values at `positions`, and the values at every other position, in order.
Series values_at(std::span<const double> values, std::span<const std::size_t> positions);
Series values_not_at(std::span<const double> values, std::span<const std::size_t> positions);

// The forecast horizons lo to hi inclusive (empty when lo > hi).
std::vector<std::uint32_t> forecast_horizons(std::uint32_t lo, std::uint32_t hi);
// Per horizon h: the expected return h mu with its normal 95% band.
ModelOutput brownian_motion_forecast(std::span<const std::uint32_t> horizons, double mu, double sigma);
// Per horizon h of a lognormal price with log drift d and log volatility s per
// step: the mean S0 exp((d + s^2/2) h) and the 95% band S0 exp(d h +- 1.96 s sqrt(h)).
ModelOutput gbm_forecast(std::span<const std::uint32_t> horizons, double s0, double d, double s);

// McCulloch's (1986) quantile estimate of the stable index alpha from an
// ascending series, held to [0.5, 2]; NaN when the quantiles are not finite.
double mcculloch_alpha(std::span<const double> sorted);

// ---- sample_summaries.cpp: the closes, conditional frequencies, Bayes ----
ModelResult probability_space(DataRows rows);
ModelResult conditional_probability(DataRows rows);
ModelResult bayesian(DataRows rows);

// ---- return_states.cpp: two-state descriptions of the returns ----
ModelResult bayesian_network(DataRows rows);
ModelResult markov_chain(DataRows rows);
ModelResult hidden_markov(DataRows rows);
ModelResult semi_markov(DataRows rows);
ModelResult markov_switching(DataRows rows);

// ---- point_processes.cpp: events beyond a threshold and their timing ----
ModelResult nonhomogeneous_poisson(DataRows rows);
ModelResult hawkes_process(DataRows rows);
ModelResult renewal_process(DataRows rows);
ModelResult poisson_process(DataRows rows);
ModelResult compound_poisson(DataRows rows);
ModelResult cox_process(DataRows rows);

// ---- moment_maps.cpp: Levy-type laws by the moments of the returns ----
ModelResult levy_process(DataRows rows);
ModelResult normal_inverse_gaussian(DataRows rows);
ModelResult subordinator(DataRows rows);
ModelResult cgmy(DataRows rows);
ModelResult variance_gamma(DataRows rows);
ModelResult tempered_stable(DataRows rows);

// ---- stable_index.cpp ----
ModelResult stable_levy(DataRows rows);

// ---- jumps.cpp: returns far from the mean taken as jumps ----
ModelResult affine_jump_diffusion(DataRows rows);
ModelResult jump_process(DataRows rows);

// ---- brownian.cpp: Brownian motions, a generic diffusion, the Hurst exponent ----
ModelResult geometric_brownian_motion(DataRows rows);
ModelResult brownian_motion(DataRows rows);
ModelResult sde(DataRows rows);
ModelResult fractional_brownian_motion(DataRows rows);

// ---- polynomial_trend.cpp ----
ModelResult polynomial_process(DataRows rows);

// ---- mean_reversion.cpp: one regression of the log-return changes ----
ModelResult cox_ingersoll_ross(DataRows rows);
ModelResult vasicek(DataRows rows);
ModelResult ornstein_uhlenbeck(DataRows rows);
ModelResult affine_process(DataRows rows);

// ---- wishart.cpp ----
ModelResult wishart_process(DataRows rows);

}  // namespace vorak::models::probability
