#include "models/implied/black_scholes_solver.hpp"

#include <algorithm>
#include <cmath>

#include "models/runtime/black_scholes.hpp"
#include "models/runtime/normal.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::implied {

namespace {

constexpr int kNewtonSteps = 100;
constexpr double kMinVolatility = 0.001;
constexpr double kMinVega = 1e-12;

struct SolverTerms {
    double log_moneyness;      // ln(S / K)
    double sqrt_t;
    double discounted_strike;  // K e^(-r T)
};

double d1_at(const OptionQuote& q, const SolverTerms& s, double sigma) {
    return black_scholes_d1_at(s.log_moneyness, s.sqrt_t, q.time, q.rate, sigma);
}

double price_at(const OptionQuote& q, const SolverTerms& s, double sigma, double d1) {
    const double d2 = d1 - s.sqrt_t * sigma;
    return q.is_call ? black_scholes_call_value(q.spot, s.discounted_strike, d1, d2)
                     : black_scholes_put_value(q.spot, s.discounted_strike, d1, d2);
}

// Newton's steps from `sigma`, never below the floor; stops early only when
// the vega vanishes.
double newton(const OptionQuote& q, const SolverTerms& s, double sigma) {
    for (int step = 0; step < kNewtonSteps; ++step) {
        const double d1 = d1_at(q, s, sigma);
        const double vega = normal_pdf(d1) * q.spot * s.sqrt_t;
        if (vega < kMinVega) break;
        sigma -= (price_at(q, s, sigma, d1) - q.price) / vega;
        if (sigma < kMinVolatility) sigma = kMinVolatility;
    }
    return sigma;
}

bool reprices(const OptionQuote& q, const SolverTerms& s, double sigma) {
    const double error = price_at(q, s, sigma, d1_at(q, s, sigma)) - q.price;
    return std::fabs(error) <= 1e-8 * std::max(1.0, std::fabs(q.price));
}

}  // namespace

OptionQuote read_option_quote(DataRows rows, bool is_call) {
    return OptionQuote{param_f64(rows, "option_price", 0.0), param_f64(rows, "spot", 100.0),
                       param_f64(rows, "strike", 100.0),     param_f64(rows, "time", 1.0),
                       param_f64(rows, "rate", 0.05),        is_call};
}

Expected<double> solve_implied_volatility(const OptionQuote& q, double start) {
    if (!(q.strike > 0.0) || !(q.spot > 0.0) || !(q.time > 0.0)) {
        return ModelError{"spot, strike, time must be positive"};
    }
    const SolverTerms s{std::log(q.spot / q.strike), std::sqrt(q.time), q.strike * std::exp(-q.rate * q.time)};

    // A positive volatility prices a call strictly between max(S - K e^(-rT), 0)
    // and S, a put between max(K e^(-rT) - S, 0) and K e^(-rT); no volatility
    // explains a price outside.
    const double lower = q.is_call ? std::max(q.spot - s.discounted_strike, 0.0)
                                   : std::max(s.discounted_strike - q.spot, 0.0);
    const double upper = q.is_call ? q.spot : s.discounted_strike;
    if (!(q.price > lower && q.price < upper)) return ModelError{"option price is outside the no-arbitrage bounds"};

    double sigma = newton(q, s, start);
    if (reprices(q, s, sigma)) return sigma;
    // Far from the money the vega at the usual start can vanish; Newton from
    // the inflection point of the price in sigma (Manaster-Koehler) converges.
    const double inflection = std::sqrt(2.0 * std::fabs(s.log_moneyness + q.rate * q.time) / q.time);
    sigma = newton(q, s, std::max(inflection, kMinVolatility));
    if (reprices(q, s, sigma)) return sigma;
    return ModelError{"implied volatility did not converge"};
}

}  // namespace vorak::models::implied
