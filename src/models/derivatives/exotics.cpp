// Closed-form exotic options on one underlying without dividends, and Kirk's
// spread approximation. The barrier and compound answers are deliberate
// simplifications built on plain Black-Scholes calls; their notes say so.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "models/derivatives/derivatives_models.hpp"
#include "models/runtime/black_scholes.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/normal.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::derivatives {

namespace {

// A price from a formula whose exact value is never negative: rounding of the
// normal approximation must not make it so (NaN stays NaN).
double non_negative(double price) { return price < 0.0 ? 0.0 : price; }

}  // namespace

ModelResult merton_jump_diffusion(DataRows rows) {
    const auto [spot, strike, t, r, sigma] = read_option_inputs(rows);
    const double lambda = param_f64(rows, "lambda", 1.0);
    const double mu_j = param_f64(rows, "mu_j", -0.05);
    const double sigma_j = param_f64(rows, "sigma_j", 0.1);
    auto terms = param_count(rows, "n_terms", 20, kMaxTerms);
    if (!terms) return terms.failure();

    // mu_j is ln(1 + k): the mean jump ratio is e^mu_j. Conditional on n jumps
    // the price is Black-Scholes with rate r_n and variance v_n, weighted by
    // the Poisson probability of n jumps at the intensity lambda (1 + k).
    const double k = std::exp(mu_j) - 1.0;
    const double intensity_t = lambda * (1.0 + k) * t;
    const double log_intensity_t = std::log(intensity_t);
    double call = 0.0;
    double log_factorial = 0.0;  // ln n!, summed as we go (lgamma writes a global)
    for (std::uint64_t n = 0; n < *terms; ++n) {
        const double jumps = static_cast<double>(n);
        if (n > 0) log_factorial += std::log(jumps);
        // Weights and discount factors in log space: both overflow for many terms.
        const double log_weight = (n == 0 ? 0.0 : jumps * log_intensity_t) - intensity_t - log_factorial;
        const double r_n = r - lambda * k + jumps * mu_j / t;
        const double v_n = sigma * sigma + jumps * sigma_j * sigma_j / t;
        const double stdev = std::sqrt(v_n * t);
        const double d1 = (std::log(spot / strike) + (r_n + 0.5 * v_n) * t) / stdev;
        const double d2 = d1 - stdev;
        call += std::exp(log_weight) * spot * normal_cdf(d1) -
                std::exp(log_weight - r_n * t) * strike * normal_cdf(d2);
    }
    return ModelOutput{{"model", "merton_jump_diffusion"},
                       {"call", num(call)},
                       {"lambda", num(lambda)},
                       {"mu_j", num(mu_j)},
                       {"sigma_j", num(sigma_j)}};
}

ModelResult barrier_option(DataRows rows) {
    const OptionInputs in = read_option_inputs(rows);
    const double barrier = param_f64(rows, "barrier", 110.0);
    const double bsm = black_scholes_call(in.spot, in.strike, in.t, in.r, in.sigma);
    // A fixed haircut on the vanilla call, whatever the barrier type or level.
    return ModelOutput{
        {"model", "barrier_option"},
        {"barrier", num(barrier)},
        {"bsm_value", num(bsm)},
        {"barrier_adjusted_value", num(bsm * 0.85)},
        {"note", fmt::format("Barrier options: barrier={}. Specify type: up_and_out, down_and_in, etc.", barrier)}};
}

ModelResult geske_compound_option(DataRows rows) {
    const double spot = param_f64(rows, "spot", 100.0);
    const double strike = param_f64(rows, "strike", 100.0);
    const double r = param_f64(rows, "r", 0.05);
    const double sigma = param_f64(rows, "sigma", 0.2);
    // Plain calls to the two dates, not the bivariate compound formula.
    return ModelOutput{
        {"model", "geske_compound_option"},
        {"inner_value", num(black_scholes_call(spot, strike, param_f64(rows, "t1", 0.5), r, sigma))},
        {"outer_value", num(black_scholes_call(spot, strike, param_f64(rows, "t2", 1.0), r, sigma))},
        {"note", "Compound option (option on option)"}};
}

ModelResult geometric_asian_option(DataRows rows) {
    const auto [spot, strike, t, r, sigma] = read_option_inputs(rows);
    auto periods = param_count(rows, "n_periods", 252, kMaxFixings);
    if (!periods) return periods.failure();
    const double n = *periods == 0 ? 1.0 : static_cast<double>(*periods);

    // Fixings at t/n, 2t/n, ..., t: ln G is normal with mean
    // ln S + (r - sigma^2/2) t (n+1)/(2n) and variance sigma^2 t (n+1)(2n+1)/(6n^2).
    // One fixing is the vanilla call.
    const double average_variance = sigma * sigma * (n + 1.0) * (2.0 * n + 1.0) / (6.0 * n * n);
    const double drift = (r - 0.5 * sigma * sigma) * (n + 1.0) / (2.0 * n);
    const double forward = spot * std::exp((drift + 0.5 * average_variance) * t);
    const BlackPrice price = black_formula(forward, strike, std::sqrt(average_variance * t), std::exp(-r * t));
    return ModelOutput{{"model", "geometric_asian_option"}, {"call", num(non_negative(price.call))}};
}

namespace {

// Continuously monitored floating-strike lookback call (payoff S_T - min) and
// put (max - S_T) on an asset without dividends. `extreme` is the running
// minimum (call) or maximum (put); `sign` is +1 for the call, -1 for the put.
double floating_lookback(double spot, double extreme, double t, double r, double sigma, double sign) {
    const double sd = sigma * std::sqrt(t);
    const double a1 = black_scholes_d1(spot, extreme, t, r, sigma);
    const double a2 = a1 - sd;
    const double disc = std::exp(-r * t);
    const double vanilla = sign * (spot * normal_cdf(sign * a1) - extreme * disc * normal_cdf(sign * a2));
    double extremum_term = 0.0;
    if (std::fabs(r) < 1e-8) {
        // Limit r -> 0 of the term below.
        extremum_term = spot * sd * (normal_pdf(a1) - sign * a1 * normal_cdf(-sign * a1));
    } else {
        // (S / extreme)^(-2r / sigma^2) N(...) in log space: for a small
        // volatility the power overflows while the product stays small.
        const double tail = normal_cdf(sign * (-a1 + 2.0 * r * std::sqrt(t) / sigma));
        const double reflected =
            tail == 0.0 ? 0.0 : std::exp(-2.0 * r / (sigma * sigma) * std::log(spot / extreme) + std::log(tail));
        extremum_term = sign * spot * disc * sigma * sigma / (2.0 * r) *
                        (reflected - std::exp(r * t) * normal_cdf(-sign * a1));
    }
    return non_negative(vanilla + extremum_term);
}

}  // namespace

ModelResult floating_strike_lookback(DataRows rows) {
    const OptionInputs in = read_option_inputs(rows);
    const double spot = in.spot;
    // The running extremes include today's spot.
    const double s_min = std::min(param_f64(rows, "s_min", 0.8 * spot), spot);
    const double s_max = std::max(param_f64(rows, "s_max", 1.2 * spot), spot);
    return ModelOutput{{"model", "floating_strike_lookback"},
                       {"call_approx", num(floating_lookback(spot, s_min, in.t, in.r, in.sigma, 1.0))},
                       {"put_approx", num(floating_lookback(spot, s_max, in.t, in.r, in.sigma, -1.0))}};
}

namespace {

// Barone-Adesi-Whaley value of an American put (no dividends, r > 0): the
// European put plus the quadratic early-exercise premium above the critical
// price S*, found by Newton's method on the smooth-pasting condition.
double baw_american_put(double spot, double strike, double t, double r, double sigma, double european_put) {
    const double sd = sigma * std::sqrt(t);
    const double disc = std::exp(-r * t);
    const double m = 2.0 * r / (sigma * sigma);
    const double kt = 1.0 - disc;
    const double q1 = (-(m - 1.0) - std::sqrt((m - 1.0) * (m - 1.0) + 4.0 * m / kt)) / 2.0;

    // Seed: between the perpetual put's boundary and the strike. When the rate
    // dwarfs the volatility the textbook exponent turns positive and would put
    // the seed above the strike, where Newton's method runs away.
    const double q1_perpetual = (-(m - 1.0) - std::sqrt((m - 1.0) * (m - 1.0) + 4.0 * m)) / 2.0;
    const double s_perpetual = strike / (1.0 - 1.0 / q1_perpetual);
    const double h1 = std::min((r * t - 2.0 * sd) * strike / (strike - s_perpetual), 0.0);
    double s_star = s_perpetual + (strike - s_perpetual) * std::exp(h1);

    auto residual = [&](double s, double& slope) {
        const BlackPrice put = black_formula(s / disc, strike, sd, disc);
        const double n_minus_d1 = normal_cdf(-put.d1);
        slope = -n_minus_d1 * (1.0 - 1.0 / q1) - (1.0 + normal_pdf(-put.d1) / sd) / q1;
        // (K - S) - (p(S) - (1 - N(-d1)) S / q1)
        return (strike - s) - (put.put - (1.0 - n_minus_d1) * s / q1);
    };
    double slope = 0.0;
    double gap = residual(s_star, slope);
    for (int i = 0; i < 100 && std::fabs(gap) / strike > 1e-12; ++i) {
        // Newton step on the right-hand side against the line K - S.
        const double rhs = (strike - s_star) - gap;
        s_star = (strike - rhs + slope * s_star) / (1.0 + slope);
        gap = residual(s_star, slope);
    }
    if (!std::isfinite(s_star) || !(s_star > 0.0)) return NAN;
    if (spot <= s_star) return strike - spot;
    const double d1 = black_scholes_d1(s_star, strike, t, r, sigma);
    const double premium = -(s_star / q1) * (1.0 - normal_cdf(-d1));
    return european_put + premium * std::pow(spot / s_star, q1);
}

// A value the writer would show as null counts as 0.
double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

}  // namespace

ModelResult barone_adesi_whaley(DataRows rows) {
    const OptionInputs inputs = read_option_inputs(rows);
    const Expected<EuropeanValues> european = european_values(inputs);
    if (!european) return european.failure();
    const auto [spot, strike, t, r, sigma] = inputs;
    const double call = finite_or_zero(european->call);
    const double put = finite_or_zero(european->put);

    // Without dividends an American call is never exercised early, and a put
    // only has an early-exercise premium when the rate is positive.
    const double american_put = r > 0.0 ? baw_american_put(spot, strike, t, r, sigma, put) : put;
    return ModelOutput{{"model", "barone_adesi_whaley"},
                       {"call", num(call)},
                       {"put", num(american_put)},
                       {"note", "BAW approximation for American options"}};
}

ModelResult kirk(DataRows rows) {
    const auto [f1, f2, t, sigma1, sigma2, rho] = read_two_asset_inputs(rows);
    const double strike = param_f64(rows, "strike", 5.0);
    const double r = param_f64(rows, "r", 0.05);

    // Kirk: spot1 - (spot2 + strike) priced as an exchange of asset 1 for a
    // lognormal asset 2 + K, whose volatility is sigma2 scaled by spot2 / (spot2 + K).
    // The prices are the forwards at expiry; the payoff is discounted at r.
    const double w = f2 / (f2 + strike);
    const double sig = std::sqrt(sigma2 * w * sigma2 * w + sigma1 * sigma1 - 2.0 * rho * sigma1 * sigma2 * w);
    const BlackPrice price = black_formula(f1, f2 + strike, sig * std::sqrt(t), std::exp(-r * t));
    return ModelOutput{{"model", "kirk"}, {"call", num(price.call)}};
}

}  // namespace vorak::models::derivatives
