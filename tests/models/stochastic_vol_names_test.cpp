/*
 * Runs the names listed for five volatility model families through the shared checker in
 * name_checks. One function builds a group per family, holding its canonical name, the sample rows
 * and its accepted spellings, and the single test passes all the groups on. In each group the
 * canonical name is itself one of the spellings.
 */
#include "greeks_name_checks.hpp"

namespace vorak::models {
namespace {

using name_checks::NameGroup;

// The stochastic- and local-volatility names of the volatility table.
std::vector<NameGroup> stochastic_vol_groups() {
    // Four closes serve all five groups. They move by +1, -2 and +3, so the series is neither flat
    // nor one-directional.
    const nlohmann::json closes = nlohmann::json::parse(R"([{"close":100},{"close":101},{"close":99},{"close":102}])");
    return {
        {"stochastic_volatility",
         nullptr,
         closes,
         {"sv", "bns", "barndorff_nielsen_shephard", "svm_vol", "svm_volatility", "sv_jumps", "sv_with_jumps",
          "sv_leverage", "sv_with_leverage", "stochastic_vol", "stochastic_volatility",
          "stochastic_volatility_models", "svar_volatility", "svar_volatility_models", "3_2_volatility",
          "4_2_volatility", "volatility_3_2", "volatility_4_2"}},
        {"cev", nullptr, closes, {"cev", "cev_model", "elasticity_of_variance"}},
        {"bates", nullptr, closes, {"bates", "bates_model"}},
        {"heston", nullptr, closes, {"heston", "heston_model", "heston_volatility"}},
        {"local_volatility",
         nullptr,
         closes,
         {"dupire", "dupire_local_vol", "dupire_local_volatility", "local_vol", "local_volatility",
          "local_volatility_models"}},
    };
}

TEST(StochasticVolNames, EveryNameAnswersItsCanonicalModel) {
    name_checks::expect_names_answer(stochastic_vol_groups(), {}, nullptr);
}

}  // namespace
}  // namespace vorak::models
