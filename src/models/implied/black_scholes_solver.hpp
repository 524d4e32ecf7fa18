#pragma once
// The Black-Scholes implied-volatility solver shared by the implied module's
// two volatility models (European option, no dividends).

#include "models/runtime/result.hpp"

namespace vorak::models::implied {

struct OptionQuote {
    double price;
    double spot;
    double strike;
    double time;
    double rate;
    bool is_call;
};

// "option_price" 0, "spot" 100, "strike" 100, "time" 1, "rate" 0.05 from the
// first row.
OptionQuote read_option_quote(DataRows rows, bool is_call);

// The volatility at which the Black-Scholes price (with normal_cdf) matches
// the quote, by Newton's method from `start`. Fails with "spot, strike, time
// must be positive", "option price is outside the no-arbitrage bounds" or
// "implied volatility did not converge".
Expected<double> solve_implied_volatility(const OptionQuote& quote, double start);

}  // namespace vorak::models::implied
