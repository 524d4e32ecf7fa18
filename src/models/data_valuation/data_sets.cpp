// The value of a data set: a market price, a quality score as the geometric
// mean of four dimensions, the Shannon entropy of up to five numbered values and
// a split of up to four numbered contributions in proportion to their size.
// The split is proportional, not a Shapley value over coalitions.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "models/data_valuation/data_valuation_models.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::data_valuation {

ModelResult data_pricing(DataRows rows) {
    const double utility = param_f64(rows, "utility_score", 0.8);
    const double scarcity = param_f64(rows, "scarcity", 0.7);
    const double price = param_f64(rows, "market_size", 1000000.0) * utility * scarcity / 1000.0;
    return ModelOutput{{"model", "data_pricing"}, {"estimated_price", num(price)}, {"utility", num(utility)}, {"scarcity", num(scarcity)}};
}

ModelResult data_utility(DataRows rows) {
    const double completeness = param_f64(rows, "completeness", 0.9);
    const double accuracy = param_f64(rows, "accuracy", 0.85);
    const double timeliness = param_f64(rows, "timeliness", 0.8);
    const double consistency = param_f64(rows, "consistency", 0.9);
    // A negative product has no real fourth root: NaN, written as null.
    const double score = std::pow(completeness * accuracy * timeliness * consistency, 0.25);
    return ModelOutput{{"model", "data_utility"},
                       {"utility_score", num(score)},
                       {"dimensions", ModelOutput{{"accuracy", num(accuracy)},
                                                  {"completeness", num(completeness)},
                                                  {"consistency", num(consistency)},
                                                  {"timeliness", num(timeliness)}}}};
}

ModelResult information_theoretic_valuation(DataRows rows) {
    const Series values = numbered_field_values(rows, "value", 5);
    if (values.empty()) return ModelError{"need at least one valueN"};
    double total = 0.0;
    for (double v : values) total += std::abs(v);
    if (total == 0.0) return ModelError{"total value is zero"};
    double entropy = 0.0;
    for (double v : values) {
        const double share = std::abs(v) / total;
        // A zero share adds nothing but still counts among the n values.
        if (share > 0.0) entropy -= share * std::log2(share);
    }
    const double largest = std::max(std::log2(static_cast<double>(values.size())), 1.0);
    return ModelOutput{{"model", "information_theoretic_valuation"},
                       {"entropy", num(entropy)},
                       {"normalized_entropy", num(entropy / largest)}};
}

ModelResult shapley_data_valuation(DataRows rows) {
    const Series contributions = numbered_field_values(rows, "contribution", 4);
    if (contributions.empty()) return ModelError{"need at least one contributionN"};
    double total = 0.0;
    for (double c : contributions) total += c;
    // Without a positive total there is nothing to share out.
    Series fractions(contributions.size(), 0.0);
    if (total > 0.0) {
        for (std::size_t i = 0; i < contributions.size(); ++i) fractions[i] = contributions[i] / total;
    }
    return ModelOutput{{"model", "shapley_data_valuation"},
                       {"contributions", num_array(contributions)},
                       {"shapley_fractions", num_array(fractions)},
                       {"total_value", num(total)}};
}

}  // namespace vorak::models::data_valuation
