// The names the data_valuation module accepts, each with its implementation.
#include "models/data_valuation/data_valuation_models.hpp"
#include "models/runtime/registry.hpp"

// Maps alternative names onto the valuation functions through one constant table, which dispatch
// searches and module_table exposes. The entropy and contribution-split functions return an error
// when their numbered fields are absent, while the others fall back on defaults, so whether empty
// data fails depends on the name.
VORAK_DECLARE_MODULE(data_valuation)

namespace vorak::models::data_valuation {

namespace {

// The value-of-information names stay separate although each takes a difference, because each
// function reads its own pair of fields: by default "evpi" gives 100 - 80 = 20 and "evsi" gives 90
// - 80 = 10.
constexpr ModelEntry kEntries[] = {
    {"data_market", data_pricing},
    {"data_pricing", data_pricing},
    {"data_market_models", data_pricing},
    {"data_pricing_models", data_pricing},
    {"data_utility", data_utility},
    {"data_utility_models", data_utility},
    {"data_quality_valuation", data_utility},
    {"entropy_valuation", information_theoretic_valuation},
    {"entropy_based_valuation", information_theoretic_valuation},
    {"information_theoretic_valuation", information_theoretic_valuation},
    {"gt_data_valuation", shapley_data_valuation},
    {"shapley_data_valuation", shapley_data_valuation},
    {"shapley_value_data_valuation", shapley_data_valuation},
    {"game_theoretic_data_valuation", shapley_data_valuation},
    {"voi", value_of_information},
    {"value_of_information", value_of_information},
    {"evpi", expected_value_perfect_information},
    {"expected_value_perfect_information", expected_value_perfect_information},
    {"evsi", expected_value_sample_information},
    {"expected_value_sample_information", expected_value_sample_information},
    {"information_value", information_value},
    {"information_value_models", information_value},
    {"data_contribution", data_contribution},
    {"data_contribution_models", data_contribution},
};

constexpr ModuleTable kTable{"data_valuation", "data/information valuation", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// Task and horizon are dropped, so the name and the rows alone settle the answer.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::data_valuation
