// VaR backtests: the breaches of the historical VaR by the very returns it is
// computed from (in sample), their rate against the expected one, and Kupiec's
// unconditional-coverage likelihood ratio. No independence or density test is
// computed, whatever the name asked.
#include <cmath>
#include <cstdint>

#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/tests.hpp"
#include "models/validation/validation_models.hpp"

namespace vorak::models::validation {

namespace {

struct Breaches {
    double confidence;
    double var;
    std::uint64_t x;  // returns strictly below -var
    std::uint64_t n;  // returns
};

Expected<Breaches> var_breaches(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double confidence = param_f64(rows, "confidence", 0.99);
    Expected<double> var = checked_var_of_series(*returns, confidence, "returns");
    if (!var) return var.failure();
    std::uint64_t x = 0;
    for (double r : *returns) {
        if (r < -*var) ++x;
    }
    return Breaches{confidence, *var, x, returns->size()};
}

// count * ln(observed / expected), with 0 * ln 0 taken as 0.
double weighted_log_ratio(double count, double observed, double expected) {
    return count == 0.0 ? 0.0 : count * std::log(observed / expected);
}

}  // namespace

ModelResult backtesting(DataRows rows) {
    Expected<Breaches> b = var_breaches(rows);
    if (!b) return b.failure();
    const double breach_rate = static_cast<double>(b->x) / static_cast<double>(b->n);
    const double expected_rate = 1.0 - b->confidence;
    return ModelOutput{{"model", "backtesting"},
                       {"breach_rate", num(breach_rate)},
                       {"expected_breach_rate", num(expected_rate)},
                       {"n_breaches", b->x},
                       {"passes", std::abs(breach_rate - expected_rate) < 0.02},
                       {"var", num(b->var)}};
}

ModelResult kupiec_test(DataRows rows) {
    Expected<Breaches> b = var_breaches(rows);
    if (!b) return b.failure();
    const double p = 1.0 - b->confidence;
    double lr = 0.0;
    if (p > 0.0 && p < 1.0) {
        // In logs rather than as likelihood products, which underflow on long
        // series; no breach (or only breaches) is a likelihood like any other.
        const double x = static_cast<double>(b->x);
        const double n = static_cast<double>(b->n);
        const double p_hat = x / n;
        lr = 2.0 * (weighted_log_ratio(x, p_hat, p) + weighted_log_ratio(n - x, 1.0 - p_hat, 1.0 - p));
        // The ratio is never below 0; a difference of rounding is.
        if (!(lr > 0.0)) lr = 0.0;
    }
    return ModelOutput{{"model", "kupiec_test"},
                       {"df", std::uint64_t{1}},
                       {"lr_statistic", num(lr)},
                       {"p_value", num(1.0 - chi_square_cdf(lr, 1))}};
}

}  // namespace vorak::models::validation
