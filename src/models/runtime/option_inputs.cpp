/*
 * Each input falls back on its own, and the price nests one param_f64 inside another, so a
 * non-numeric `price_key` value falls through to "close".
 */
#include "models/runtime/option_inputs.hpp"

#include "models/runtime/readers.hpp"

namespace vorak::models {

OptionInputs read_option_inputs(DataRows rows, double sigma_fallback, std::string_view price_key) {
    return OptionInputs{param_f64(rows, price_key, param_f64(rows, "close", 100.0)), param_f64(rows, "strike", 100.0),
                        param_f64(rows, "t", 1.0), param_f64(rows, "r", 0.05), param_f64(rows, "sigma", sigma_fallback)};
}

}  // namespace vorak::models
