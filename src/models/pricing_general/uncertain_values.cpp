// Values described under uncertainty: a normal prior updated by normal data
// of known spread, an interval, a three-point weighted value and a summary of
// up to five estimates. No distribution is fitted to the estimates.
#include <algorithm>
#include <cmath>

#include "models/pricing_general/pricing_general_models.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::pricing_general {

ModelResult bayesian_valuation(DataRows rows) {
    const double prior_mean = param_f64(rows, "prior_mean", 100.0);
    const double prior_std = param_f64(rows, "prior_std", 20.0);
    const double data_mean = param_f64(rows, "data_mean", 110.0);
    const double data_std = param_f64(rows, "data_std", 15.0);
    const double n_obs = param_f64(rows, "n_obs", 10.0);
    if (!(data_std > 0.0) || !(prior_std > 0.0) || !(n_obs >= 1.0)) {
        return ModelError{"prior_std, data_std must be positive; n_obs >= 1"};
    }
    // The precision-weighted update of a normal prior by normal data.
    const double tau_data = n_obs / (data_std * data_std);
    const double tau_prior = 1.0 / (prior_std * prior_std);
    const double tau = tau_prior + tau_data;
    const double mean = (data_mean * tau_data + prior_mean * tau_prior) / tau;
    const double sd = std::sqrt(1.0 / tau);
    return ModelOutput{{"model", "bayesian_valuation"},
                       {"posterior_mean", num(mean)},
                       {"posterior_std", num(sd)},
                       {"credible_interval_95", {num(mean - 1.96 * sd), num(mean + 1.96 * sd)}}};
}

ModelResult interval_valuation(DataRows rows) {
    const double low = param_f64(rows, "low_value", 0.0);
    const double high = param_f64(rows, "high_value", 0.0);
    return ModelOutput{{"model", "interval_valuation"},
                       {"interval", {num(low), num(high)}},
                       {"midpoint", num((low + high) * 0.5)},
                       {"range", num(high - low)}};
}

ModelResult fuzzy_valuation(DataRows rows) {
    const double base = param_f64(rows, "base_value", 100.0);
    const double pessimistic = param_f64(rows, "pessimistic", 80.0);
    const double optimistic = param_f64(rows, "optimistic", 130.0);
    const double alpha = param_f64(rows, "optimism_alpha", 0.25);
    // Equal weight alpha on both ends; alpha above 0.5 weighs the base negatively.
    const double value = base * (1.0 - (alpha + alpha)) + pessimistic * alpha + optimistic * alpha;
    return ModelOutput{
        {"model", "fuzzy_valuation"}, {"fuzzy_value", num(value)}, {"range", {num(pessimistic), num(optimistic)}}};
}

ModelResult probabilistic_valuation(DataRows rows) {
    const Series values = numbered_field_values(rows, "value", 5);
    if (values.empty()) return ModelError{"need at least one valueN"};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return ModelOutput{{"model", "probabilistic_valuation"},
                       {"mean", num(mean(values))},
                       {"std", num(population_std(values))},
                       {"min", num(*lo)},
                       {"max", num(*hi)}};
}

}  // namespace vorak::models::pricing_general
