// Durations, convexity and basis-point values from prices and durations the
// caller gives, and the G- and I-spreads as plain differences. Nothing here
// reprices a bond: the key-rate and spread durations are one-sided, from one
// shifted price.
#include "models/fixed_income/fixed_income_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::fixed_income {

namespace {

// One basis point, for the DV01 and CS01.
constexpr double kBasisPoint = 0.0001;

// The one-sided duration (price - shifted) / (shift x price) of the key-rate
// and spread durations: both read "price" and a lower "price_down".
double one_sided_duration(DataRows rows, const char* shift_key) {
    const double price = param_f64(rows, "price", 100.0);
    const double price_down = param_f64(rows, "price_down", 99.5);
    const double shift = param_f64(rows, shift_key, 0.001);
    return (price - price_down) / (shift * price);
}

}  // namespace

ModelResult modified_duration(DataRows rows) {
    const double macaulay = param_f64(rows, "macaulay_duration", 8.0);
    const double ytm = param_f64(rows, "ytm", 0.05);
    return ModelOutput{{"model", "modified_duration"}, {"modified_duration", num(macaulay / (1.0 + ytm))}};
}

// Here "price_down" is the higher price after the yield falls by dy.
ModelResult effective_duration(DataRows rows) {
    const double price = param_f64(rows, "price", 100.0);
    const double price_up = param_f64(rows, "price_up", 98.5);
    const double price_down = param_f64(rows, "price_down", 101.5);
    const double dy = param_f64(rows, "dy", 0.001);
    return ModelOutput{{"model", "effective_duration"},
                       {"effective_duration", num((price_down - price_up) / ((price + price) * dy))}};
}

ModelResult key_rate_duration(DataRows rows) {
    return ModelOutput{{"model", "key_rate_duration"}, {"krd", num(one_sided_duration(rows, "dy"))}};
}

ModelResult spread_duration(DataRows rows) {
    return ModelOutput{{"model", "spread_duration"}, {"spread_duration", num(one_sided_duration(rows, "ds"))}};
}

ModelResult dv01(DataRows rows) {
    const double price = param_f64(rows, "price", 100.0);
    const double duration = param_f64(rows, "modified_duration", 8.0);
    return ModelOutput{{"model", "dv01"}, {"dv01", num((price * duration) * kBasisPoint)}};
}

ModelResult cs01(DataRows rows) {
    const double duration = param_f64(rows, "spread_duration", 5.0);
    const double price = param_f64(rows, "price", 100.0);
    return ModelOutput{{"model", "cs01"}, {"cs01", num((duration * price) * kBasisPoint)}};
}

ModelResult convexity(DataRows rows) {
    const double price = param_f64(rows, "price", 100.0);
    const double price_up = param_f64(rows, "price_up", 98.5);
    const double price_down = param_f64(rows, "price_down", 101.5);
    const double dy = param_f64(rows, "dy", 0.001);
    return ModelOutput{{"model", "convexity"},
                       {"convexity", num((price_up + price_down - (price + price)) / ((price * dy) * dy))}};
}

// Spreads stay in the units of the inputs (decimal fractions, not basis points).
ModelResult g_spread(DataRows rows) {
    const double spread = param_f64(rows, "bond_yield", 0.06) - param_f64(rows, "benchmark_yield", 0.04);
    return ModelOutput{{"model", "g_spread"}, {"g_spread", num(spread)}};
}

ModelResult i_spread(DataRows rows) {
    const double spread = param_f64(rows, "bond_yield", 0.06) - param_f64(rows, "swap_rate", 0.04);
    return ModelOutput{{"model", "i_spread"}, {"i_spread", num(spread)}};
}

}  // namespace vorak::models::fixed_income
