// Every name of the derivatives table reaches its implementation: a model
// answering with its own "model" value, a fixed note, or the trained-model text.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/runtime/registry.hpp"
#include "models/runtime/run_model.hpp"

// Placed at global scope, before the namespace opens. The tests use the module directly through
// derivatives::module_table() and derivatives::dispatch(), apart from the chain that run_model
// goes through.
VORAK_DECLARE_MODULE(derivatives)

namespace vorak::models {
namespace {

// One expected outcome and the names that must lead to it. The model text is compared with the
// "model" field of the answer and need not itself be an accepted name.
struct NameGroup {
    const char* model;  // nullptr: the trained-model error for the name asked
    std::vector<const char*> names;
};

// Built once, on the first call, and shared by the table check and the answer check, so a new name
// has to be entered here under the implementation that answers it. For example, "change_numeraire"
// is accepted and answers as "change_of_numeraire", which is not in any list of names.
const std::vector<NameGroup>& derivatives_groups() {
    static const std::vector<NameGroup> groups = {
        {"black_scholes_merton",
         {"basket", "basket_option", "basket_option_models", "best_of", "best_of_option", "black_scholes",
          "black_scholes_merton", "bs", "bsm", "carr_madan", "chooser", "chooser_option", "cliquet",
          "cliquet_option", "cos_method", "fast_fourier_transform", "fast_fourier_transform_pricing", "fft_pricing",
          "forward_start", "forward_start_option", "fourier_carr_madan", "fourier_pricing", "fractional_fft",
          "levy_option_pricing", "levy_pricing", "lewis_fourier", "local_vol", "local_vol_pricing",
          "local_volatility_pricing", "multi_asset", "multi_asset_option", "multi_asset_option_models", "pide",
          "pide_pricing", "proj_method", "quanto", "quanto_option", "quanto_option_models", "rainbow",
          "rainbow_option", "stochastic_vol_pricing", "stochastic_volatility_pricing", "sv_pricing", "worst_of",
          "worst_of_option"}},
        {"cox_ross_rubinstein",
         {"adi", "adi_schemes", "binomial", "binomial_model", "binomial_tree", "cox_ross_rubinstein",
          "crank_nicolson", "crr", "equal_probability", "explicit_euler", "fd_pricing", "finite_difference",
          "finite_difference_pricing", "finite_element", "finite_element_pricing", "implicit_euler", "jarrow_rudd",
          "joshi", "joshi_tree", "leisen_reimer", "leisen_reimer_tree", "mc_pricing", "monte_carlo",
          "monte_carlo_pricing", "operator_splitting", "pde_pricing", "quasi_mc", "quasi_monte_carlo",
          "quasi_monte_carlo_pricing", "rb_tree", "rendleman_bartter_tree", "sparse_grid", "tian", "tian_tree",
          "tree_method", "tree_pricing", "trinomial", "trinomial_tree"}},
        {"least_squares_monte_carlo",
         {"least_squares_mc", "least_squares_monte_carlo", "lsm", "regression_mc", "regression_monte_carlo"}},
        {"geometric_asian_option",
         {"arithmetic_asian", "arithmetic_asian_approximation", "asian", "asian_option", "asian_option_models",
          "curran", "curran_approximation", "geometric_asian", "geometric_asian_option", "kemna_vorst",
          "turnbull_wakeman"}},
        {"barrier_option",
         {"barrier", "barrier_option", "barrier_option_models", "double_barrier", "down_and_in", "down_and_out",
          "parisian_barrier", "soft_barrier", "up_and_in", "up_and_out"}},
        {"floating_strike_lookback",
         {"fixed_lookback", "fixed_strike_lookback", "floating_lookback", "floating_strike_lookback", "lookback",
          "lookback_option", "lookback_option_models"}},
        {"barone_adesi_whaley",
         {"barone_adesi_whaley", "baw", "bjerksund_stensland", "bjerksund_stensland_model", "bs_approx"}},
        {"kirk", {"kirk", "kirk_approximation", "kirk_model", "spread_option", "spread_option_models"}},
        {"geske_compound_option", {"compound_option", "geske", "geske_model"}},
        {"merton_jump_diffusion", {"jump_diffusion_pricing", "merton_jump", "merton_jump_diffusion"}},
        {"digital_option",
         {"asset_or_nothing", "binary", "binary_option", "cash_or_nothing", "digital", "digital_option",
          "digital_option_models", "gap_option"}},
        {"margrabe_exchange_option",
         {"exchange_option", "margrabe", "margrabe_exchange", "margrabe_exchange_option", "merton_exchange_option"}},
        {"bachelier", {"bachelier", "bachelier_model", "bachelier_normal"}},
        {"black76", {"black76", "black_76"}},
        {"no_arbitrage_pricing", {"no_arbitrage", "no_arbitrage_pricing"}},
        {"equivalent_martingale_measure", {"eqm", "equivalent_martingale_measure"}},
        {"law_of_one_price", {"law_of_one_price", "noop"}},
        {"martingale_pricing", {"martingale", "martingale_pricing"}},
        {"state_price", {"state_price", "state_price_models"}},
        {"arrow_debreu", {"arrow_debreu", "arrow_debreu_models"}},
        {"risk_neutral_pricing", {"risk_neutral", "risk_neutral_pricing"}},
        {"change_of_numeraire", {"change_numeraire"}},
        {nullptr, {"deep_bsde", "deep_bsde_pricing", "deep_hedging", "neural_pde", "neural_pde_pricing"}},
    };
    return groups;
}

// "local_vol" is answered first by the volatility module and "deep_hedging"
// falls through to the hedging module, so the chain's answer is not ours.
const std::set<std::string> kSharedWithOtherModules = {"local_vol", "deep_hedging"};

// The text quotes the name that was asked for, not a common name of the group: "deep_bsde" and
// "deep_bsde_pricing" must each see their own spelling in the error.
std::string trained_model_text(const std::string& name) {
    return "model '" + name +
           "' requires a trained model (weights/checkpoint). No trained weights file has been loaded. Train the "
           "model and supply weights via the model registry before calling this endpoint.";
}

// The ASSERT macros return from this helper only, so after one failed name the calling loops still
// go on to the others. The name is added to the messages because one test covers the whole table.
void expect_answers_as(const ModelResult& result, const char* model, const std::string& name) {
    // For these names an error is the correct outcome. The early return keeps the checks below
    // from treating it as a failure or reading a value that is not there.
    if (model == nullptr) {
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_EQ(result.error(), trained_model_text(name));
        return;
    }
    ASSERT_TRUE(result.ok()) << name << ": " << result.error();
    EXPECT_EQ((*result)["model"], model) << name;
}

TEST(DerivativesNames, TableHoldsExactlyTheHundredSeventyNames) {
    std::set<std::string> expected;
    for (const NameGroup& group : derivatives_groups()) expected.insert(group.names.begin(), group.names.end());
    std::set<std::string> actual;
    for (const ModelEntry& entry : derivatives::module_table().entries) actual.insert(std::string(entry.name));
    // The sets drop duplicates, so the raw entry count is checked too: a second "bsm" entry would
    // leave the sets equal but make the count 171.
    EXPECT_EQ(derivatives::module_table().entries.size(), 170u);
    EXPECT_EQ(actual, expected);
}

TEST(DerivativesNames, EveryNameAnswersWithItsImplementation) {
    // A single row without fields makes each model answer from its own defaults, so this test is
    // about which implementation is reached and not about its figures.
    const std::vector<DataRow> rows = {DataRow::object()};
    for (const NameGroup& group : derivatives_groups()) {
        for (const char* name : group.names) {
            // Asking the module directly tests its own table, including the two names that another
            // module may answer in the chain.
            expect_answers_as(derivatives::dispatch(name, "forecast", rows, 1), group.model, name);
            // For the remaining names the full chain must give the same outcome, which also shows
            // that no other module takes the name first with a different model. The shared names
            // are left out here because their chain answer belongs elsewhere.
            if (kSharedWithOtherModules.count(name) == 0) {
                expect_answers_as(run_model(name, "forecast", rows, 1), group.model, name);
            }
        }
    }
}

TEST(DerivativesNames, AliasesGiveTheWholeAnswerOfTheirImplementation) {
    // The row gives explicit inputs, so the answers compared below are not built from defaults
    // alone. The outer braces make the vector and the next ones its single row, an object of key
    // and value pairs.
    const std::vector<DataRow> rows = {{{"spot", 104.0}, {"strike", 97.0}, {"t", 0.7}, {"sigma", 0.27}}};
    // The lambda returns the answer by value, so it outlives the temporary result that dispatch
    // gives back and two answers can be compared as whole objects.
    const auto answer = [&](const char* name) { return *derivatives::dispatch(name, "forecast", rows, 1); };
    // Equality covers every field, not just "model", so an alias that changed a single figure
    // would fail. "local_vol" can be used here because dispatch stays inside this module.
    for (const char* name : {"bs", "quanto", "pide", "fourier_pricing", "best_of", "local_vol"}) {
        EXPECT_EQ(answer(name), answer("black_scholes_merton")) << name;
    }
    // Names of quite different numerical methods, from Monte Carlo to finite elements, must give
    // the same figures as the binomial tree, since they share its implementation.
    for (const char* name : {"monte_carlo_pricing", "quasi_mc", "finite_element", "tree_method", "trinomial_tree"}) {
        EXPECT_EQ(answer(name), answer("cox_ross_rubinstein")) << name;
    }
}

TEST(DerivativesNames, UnknownNamesGetTheNotFoundText) {
    // Names are matched exactly. The first is a "model" value but not an accepted name, the second
    // differs from a valid name by one trailing blank, and the third has hyphens where the table
    // has underscores.
    for (const char* name : {"change_of_numeraire", "black_scholes_merton ", "black-scholes-merton"}) {
        ModelResult result = derivatives::dispatch(name, "forecast", {}, 1);
        ASSERT_FALSE(result.ok());
        // The error repeats the name as it was asked, trailing blank included, so the lookup must
        // not trim or rewrite it before building the text.
        EXPECT_EQ(result.error(), std::string("model '") + name + "' not found in derivatives pricing");
    }
}

}  // namespace
}  // namespace vorak::models
