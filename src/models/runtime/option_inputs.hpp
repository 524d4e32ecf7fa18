#pragma once
// The inputs of a European option on one underlying, read from the first row
// by the option pricers and the closed-form greeks.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models {

struct OptionInputs {
    double spot;
    double strike;
    double t;
    double r;
    double sigma;
};

// The price under `price_key` (else "close", else 100), "strike" 100, "t" 1,
// "r" 0.05, "sigma" `sigma_fallback` (0.2 unless the model's volatility has
// another unit).
OptionInputs read_option_inputs(DataRows rows, double sigma_fallback = 0.2, std::string_view price_key = "spot");

}  // namespace vorak::models
