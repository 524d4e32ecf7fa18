// The names the behavioral module accepts, each with its implementation.
#include "models/behavioral/behavioral_models.hpp"
#include "models/runtime/registry.hpp"

// Connects the names of biases and pricing rules to functions that compute from the rows; unlike a
// module with fixed notes, every entry here is a function. dispatch sends the name and rows
// through dispatch_table with kTable, the table that module_table also returns. The data is
// constant, so calls do not affect one another.
VORAK_DECLARE_MODULE(behavioral)

namespace vorak::models::behavioral {

namespace {

// "sentiment" is answered first by the nlp module in the chain; this entry
// serves direct calls of this dispatcher.
constexpr ModelEntry kEntries[] = {
    {"cpt", prospect_theory},
    {"prospect_theory", prospect_theory},
    {"cumulative_prospect_theory", prospect_theory},
    {"mental_accounting", mental_accounting},
    {"mental_accounting_models", mental_accounting},
    {"disposition_effect", disposition_effect},
    {"disposition_effect_models", disposition_effect},
    {"overconfidence", overconfidence},
    {"overconfidence_models", overconfidence},
    {"representativeness", representativeness},
    {"representativeness_models", representativeness},
    {"anchoring", anchoring},
    {"anchoring_models", anchoring},
    {"limited_attention", limited_attention},
    {"limited_attention_models", limited_attention},
    {"investor_attention", investor_attention},
    {"investor_attention_models", investor_attention},
    {"herding", herding},
    {"herding_models", herding},
    {"noise_trader", noise_trader},
    {"noise_trader_models", noise_trader},
    {"sentiment", sentiment},
    {"sentiment_models", sentiment},
    {"amh", adaptive_markets_hypothesis},
    {"adaptive_markets_hypothesis", adaptive_markets_hypothesis},
    {"bcapm", behavioral_capm},
    {"behavioral_capm", behavioral_capm},
    {"belief_based_asset_pricing", belief_based_asset_pricing},
    {"bpt", behavioral_portfolio_theory},
    {"behavioral_portfolio_theory", behavioral_portfolio_theory},
};

// The last argument ties the table to kEntries, so an alias added there is seen by both functions
// below.
constexpr ModuleTable kTable{"behavioral", "behavioral finance", kEntries};

}  // namespace

// Refers to a compile-time constant, usable before main starts and until the program ends.
const ModuleTable& module_table() { return kTable; }

// Drops the task and the horizon; errors such as too few profitN values come from the chosen
// model.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::behavioral
