// Every name of the volatility table reaches its implementation and answers
// with that implementation's own "model" value.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/runtime/registry.hpp"
#include "models/runtime/run_model.hpp"

// Checks the volatility names against a hand-written list of groups in two ways: the module's
// table must hold exactly those names, and a forecast under each name must answer with its group's
// "model" value. Calls go straight to volatility::dispatch and, for names that no other module
// takes, through run_model as well, so a name caught elsewhere in the chain shows up as a wrong
// "model" value or an error.
VORAK_DECLARE_MODULE(volatility)

namespace vorak::models {
namespace {

struct NameGroup {
    // The value expected in the answer's "model" member, which need not be the name asked for:
    // "igarch" answers as "garch".
    const char* model;
    std::vector<const char*> names;
};

const std::vector<NameGroup>& volatility_groups() {
    // Built once and handed out by reference, since two tests walk it. A name added to the
    // module's table needs an entry here too, or the set comparison fails.
    static const std::vector<NameGroup> groups = {
        {"garch",
         {"garch", "garch11", "garch_models", "aparch", "aparch_models", "cgarch", "cgarch_models", "harch",
          "harch_models", "heavy", "heavy_models", "ngarch", "ngarch_models", "nagarch", "nagarch_models", "qgarch",
          "qgarch_models", "cir_vol", "cir_volatility", "realized_garch", "igarch", "igarch_models"}},
        {"egarch", {"egarch", "egarch_models", "fiegarch", "fiegarch_models", "realized_egarch"}},
        {"gjr_garch", {"gjr", "gjr_garch", "tgarch", "tgarch_models"}},
        {"stochastic_volatility",
         {"sv", "bns", "barndorff_nielsen_shephard", "svm_vol", "svm_volatility", "sv_jumps", "sv_with_jumps",
          "sv_leverage", "sv_with_leverage", "stochastic_vol", "stochastic_volatility", "stochastic_volatility_models",
          "svar_volatility", "svar_volatility_models", "3_2_volatility", "4_2_volatility", "volatility_3_2",
          "volatility_4_2"}},
        {"cev", {"cev", "cev_model", "elasticity_of_variance"}},
        {"bates", {"bates", "bates_model"}},
        {"heston", {"heston", "heston_model", "heston_volatility"}},
        {"local_volatility",
         {"dupire", "dupire_local_vol", "dupire_local_volatility", "local_vol", "local_volatility",
          "local_volatility_models"}},
        {"figarch_vol", {"figarch_vol", "figarch_models"}},
        {"volatility_surface", {"vol_surface", "volatility_surface", "volatility_surface_models"}},
        {"volatility_smile", {"vol_smile", "volatility_smile", "volatility_smile_models"}},
        {"arch", {"arch", "arch_models"}},
        {"ewma_volatility", {"ewma", "ewma_vol", "ewma_volatility"}},
        {"historical_volatility", {"hist_vol", "historical_volatility", "historical_volatility_models"}},
        {"implied_volatility", {"iv", "implied_vol", "implied_volatility", "implied_volatility_models"}},
        {"sabr", {"sabr", "sabr_model", "sabr_volatility"}},
        {"rough_heston", {"rough_heston", "rough_heston_model"}},
        {"rough_bergomi", {"rough_bergomi", "rough_bergomi_model"}},
        {"volatility_term_structure",
         {"vol_term", "volatility_term_structure", "volatility_term_structure_models"}},
    };
    return groups;
}

// Stochastic- and local-volatility models are wired in by their own change;
// until then their names give the not-yet-available text.
const std::set<std::string> kSeparatelyWired = {"stochastic_volatility", "cev", "bates", "heston",
                                                "local_volatility"};

// Names other modules also accept, so that the chain's answer depends on
// them: "iv" is a time-series name earlier in the chain, and "local_vol" falls
// through to the derivatives module while this one fails.
const std::set<std::string> kSharedWithOtherModules = {"iv", "local_vol"};

std::vector<DataRow> closes() {
    std::vector<DataRow> rows;
    // Seven closes give six returns, with moves both up and down, so the series is short but not
    // constant.
    for (double c : {100.0, 110.0, 99.0, 105.0, 103.0, 108.0, 101.0}) rows.push_back({{"close", c}});
    return rows;
}

void expect_answers_as(const ModelResult& result, const std::string& model, const std::string& name) {
    // The excuse covers failures only: once a separately wired model succeeds, its "model" value
    // is checked like the rest. A failure must still carry the exact not-yet-available text with
    // the name as requested, not the group's model.
    if (!result.ok() && kSeparatelyWired.count(model) != 0) {
        EXPECT_EQ(result.error(), "model '" + name + "' is not yet available") << name;
        return;
    }
    // A fatal assertion leaves only this helper, so the caller's loop goes on to the remaining
    // names.
    ASSERT_TRUE(result.ok()) << name << ": " << result.error();
    EXPECT_EQ((*result)["model"], model) << name;
}

TEST(VolatilityNames, TableHoldsExactlyTheNinetyThreeNames) {
    std::set<std::string> expected;
    for (const NameGroup& group : volatility_groups()) expected.insert(group.names.begin(), group.names.end());
    std::set<std::string> actual;
    for (const ModelEntry& entry : volatility::module_table().entries) actual.insert(std::string(entry.name));
    // The set comparison alone would miss a name entered twice, because a set folds duplicates; 93
    // entries together with 93 distinct names rule that out.
    EXPECT_EQ(volatility::module_table().entries.size(), 93u);
    EXPECT_EQ(actual, expected);
}

TEST(VolatilityNames, EveryNameAnswersWithItsImplementation) {
    const std::vector<DataRow> rows = closes();
    for (const NameGroup& group : volatility_groups()) {
        for (const char* name : group.names) {
            expect_answers_as(volatility::dispatch(name, "forecast", rows, 1), group.model, name);
            // Shared names skip only the run_model check; the direct dispatch above has already
            // covered them.
            if (kSharedWithOtherModules.count(name) == 0) {
                expect_answers_as(run_model(name, "forecast", rows, 1), group.model, name);
            }
        }
    }
}

TEST(VolatilityNames, UnknownNamesGetTheNotFoundText) {
    const std::vector<DataRow> rows = closes();
    // Near misses of real names: "figarch" lacks the suffix of "figarch_vol" and "figarch_models",
    // "iv " has a trailing space, and "garch-11" has a hyphen that "garch11" lacks. The lookup
    // neither trims nor completes them.
    for (const char* name : {"figarch", "iv ", "garch-11"}) {
        ModelResult result = volatility::dispatch(name, "forecast", rows, 1);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), std::string("model '") + name + "' not found in volatility");
    }
}

}  // namespace
}  // namespace vorak::models
