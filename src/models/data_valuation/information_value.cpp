// Values of information as the difference of two given expected values (with
// and without the information, perfect or sampled), a quality-scaled
// information value and a data set's contribution to model performance. The
// expected values are inputs: no decision problem is solved here.
#include <string_view>

#include "models/data_valuation/data_valuation_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::data_valuation {

namespace {

// The two first-row inputs whose difference each of these values is.
struct Pair {
    double with;
    double without;
};

Pair read_pair(DataRows rows, std::string_view with_key, double with_default, std::string_view without_key,
               double without_default) {
    return {param_f64(rows, with_key, with_default), param_f64(rows, without_key, without_default)};
}

}  // namespace

ModelResult value_of_information(DataRows rows) {
    const Pair p = read_pair(rows, "expected_value_with_info", 100.0, "expected_value_without_info", 80.0);
    const double gain = p.with - p.without;
    return ModelOutput{{"model", "value_of_information"},
                       {"value_of_information", num(gain)},
                       {"relative_value", num(guarded_quotient(gain, p.without))}};
}

ModelResult expected_value_perfect_information(DataRows rows) {
    const Pair p = read_pair(rows, "expected_value_perfect", 100.0, "expected_value_imperfect", 80.0);
    const double gain = p.with - p.without;
    return ModelOutput{{"model", "expected_value_perfect_information"}, {"evpi", num(gain)}, {"upper_bound_on_info_worth", num(gain)}};
}

ModelResult expected_value_sample_information(DataRows rows) {
    const Pair p = read_pair(rows, "expected_value_with_sample", 90.0, "expected_value_without", 80.0);
    const double gain = p.with - p.without;
    return ModelOutput{{"model", "expected_value_sample_information"}, {"evsi", num(gain)}, {"information_worth", num(gain)}};
}

ModelResult information_value(DataRows rows) {
    const double base = param_f64(rows, "base_value", 0.0);
    const double added = param_f64(rows, "information_quality", 0.5) * base;
    return ModelOutput{{"model", "information_value"},
                       {"base_value", num(base)},
                       {"information_value", num(added)},
                       {"total_value", num(base + added)}};
}

ModelResult data_contribution(DataRows rows) {
    const Pair p = read_pair(rows, "model_performance_with", 0.9, "model_performance_without", 0.75);
    const double gain = p.with - p.without;
    return ModelOutput{{"model", "data_contribution"},
                       {"performance_contribution", num(gain)},
                       {"relative_improvement", num(guarded_quotient(gain, p.without))}};
}

}  // namespace vorak::models::data_valuation
