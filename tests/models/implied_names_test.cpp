/*
 * Pins the names of the implied module, the canonical model behind each alias and the smallest
 * data on which the listed models answer. The groups are compared with the module's table first,
 * then run name by name, either through the whole chain or straight through the module when an
 * earlier one would answer instead. The remaining tests separate the two entry points: the
 * module's dispatcher takes a name exactly as written, while run_model also accepts it in
 * capitals.
 */
#include <fmt/format.h>

#include "greeks_name_checks.hpp"

VORAK_DECLARE_MODULE(implied)

namespace vorak::models {
namespace {

using name_checks::NameGroup;
using nlohmann::json;

// The name is ignored because both aliases answer with the long name: a call for irl is refused
// with a text that speaks of inverse_reinforcement_learning.
std::string learning_error(std::string_view /*name*/) {
    return "model 'inverse_reinforcement_learning' requires a trained model (weights/checkpoint). No trained weights "
           "file has been loaded. Train the model and supply weights via the model registry before calling this "
           "endpoint.";
}

// Wraps one object in an array, since the checks build the data rows by iterating over the group's
// rows. Iterating over a bare object would walk its member values, so {"spot":100} would give the
// value 100 instead of one row.
json row(const char* text) { return json::array({json::parse(text)}); }

// The canonical model is usually one of the group's own names, but reverse_merger answers as
// reverse_merger_model, which is not a name the table accepts. Groups with {} run on no rows and
// must still succeed, so their models need a default for every input they read. The others get a
// single row with the members listed here, and whatever else the model reads has to have a default
// too.
std::vector<NameGroup> implied_groups() {
    return {
        {"implied_volatility", nullptr, row(R"({"option_price":10.45})"), {"iv", "implied_vol", "implied_volatility"}},
        {"implied_default_probability", nullptr, {}, {"implied_pd", "implied_default_probability"}},
        {"implied_repo", nullptr, row(R"({"spot":100,"futures_price":101})"), {"implied_repo", "implied_repo_rate"}},
        {"implied_cost_of_capital",
         nullptr,
         row(R"({"price":50,"dividend_per_share":2})"),
         {"implied_wacc", "implied_cost_equity", "implied_cost_of_capital"}},
        {"implied_hazard_rate", nullptr, {}, {"implied_hazard", "implied_hazard_rate"}},
        {"implied_funding", nullptr, {}, {"implied_funding", "implied_funding_rate"}},
        {"implied_terminal_value", nullptr, {}, {"implied_terminal_value"}},
        {"sv_calibration", nullptr, {}, {"sv_calibration", "stochastic_volatility_calibration"}},
        {"gmm_calibration",
         nullptr,
         row(R"({"moment1":0.1})"),
         {"gmm_calibration", "generalized_method_of_moments_calibration"}},
        {"parameter_inference",
         nullptr,
         row(R"({"price1":1,"price2":2})"),
         {"parameter_inference", "parameter_inference_models"}},
        {"ir_curve_calibration",
         nullptr,
         row(R"({"t1":1,"r1":0.03})"),
         {"ir_curve_calibration", "interest_rate_curve_calibration"}},
        {"credit_curve_calibration",
         nullptr,
         row(R"({"spread1":0.01})"),
         {"cc_calibration", "credit_curve_calibration"}},
        {"", learning_error, {}, {"irl", "inverse_reinforcement_learning"}},
        {"reverse_dcf", nullptr, row(R"({"price":100,"free_cash_flow":5})"), {"reverse_dcf"}},
        {"reverse_ddm", nullptr, row(R"({"price":50,"dividend_per_share":2})"), {"reverse_ddm"}},
        {"reverse_lbo", nullptr, row(R"({"entry_ev":1,"exit_ev":2,"equity_invested":1})"), {"reverse_lbo"}},
        {"implied_growth_rate", nullptr, row(R"({"price":40})"), {"implied_growth", "implied_growth_rate"}},
        {"implied_dividend", nullptr, row(R"({"spot":100})"), {"implied_dividend"}},
        {"implied_risk_premium", nullptr, {}, {"implied_risk_premium"}},
        {"reverse_merger_model", nullptr, {}, {"reverse_merger"}},
        {"inverse_pricing", nullptr, {}, {"inverse_pricing"}},
        {"inverse_problems", nullptr, {}, {"inverse_problems"}},
        {"calibration_models",
         nullptr,
         row(R"({"market1":1,"model1":1})"),
         {"calibration", "calibration_models", "ls_calibration", "ml_calibration", "least_squares_calibration",
          "maximum_likelihood_calibration"}},
        {"implied_correlation",
         nullptr,
         row(R"({"w1":0.5,"w2":0.5,"vol1":0.2,"vol2":0.2})"),
         {"implied_correlation"}},
        {"bayesian_calibration", nullptr, {}, {"bayesian_calibration"}},
        {"inverse_optimization",
         nullptr,
         row(R"({"w1":0.5,"w2":0.5,"vol1":0.2,"vol2":0.2,"ret1":0.1,"ret2":0.05})"),
         {"inverse_optimization"}},
        {"reverse_stress_testing", nullptr, {}, {"reverse_stress", "reverse_stress_testing"}},
        {"implied_recovery_rate", nullptr, {}, {"implied_recovery_rate"}},
        {"implied_credit_spread", nullptr, {}, {"implied_cs", "implied_credit_spread"}},
        {"hazard_curve_calibration",
         nullptr,
         row(R"({"hazard1":0.01})"),
         {"hc_calibration", "hazard_curve_calibration"}},
        {"lv_calibration",
         nullptr,
         row(R"({"strike1":100,"vol1":0.2})"),
         {"lv_calibration", "vol_surface_calibration", "volatility_surface_calibration",
          "local_volatility_calibration"}},
        {"inverse_volatility", nullptr, row(R"({"option_price":10.45})"), {"inverse_volatility"}},
    };
}

// Counts aliases, not models: the calibration_models group alone brings six names. The separate
// number catches a name removed from the table and the groups together.
TEST(ImpliedNames, TableHoldsTheFiftyEightNames) {
    name_checks::expect_table_is(implied::module_table(), implied_groups(), 58);
}

TEST(ImpliedNames, EveryNameAnswersItsCanonicalModel) {
    // Earlier modules of the chain also accept these names.
    name_checks::expect_names_answer(implied_groups(),
                                     {"iv", "implied_vol", "implied_volatility", "implied_cost_equity",
                                      "implied_growth", "reverse_dcf", "reverse_ddm", "reverse_stress_testing",
                                      "inverse_volatility", "inverse_reinforcement_learning"},
                                     implied::dispatch);
}

// IMPLIED_PD fails here because the dispatcher does not fold case, and "implied" shows that a mere
// prefix of accepted names is not enough.
TEST(ImpliedNames, OtherNamesAreNotFound) {
    for (std::string_view name : {"implied_pd ", "implied-pd", "IMPLIED_PD", "implied"}) {
        ModelResult r = implied::dispatch(name, "forecast", {}, 0);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), fmt::format("model '{}' not found in implied/inverse models", name));
    }
}

// The counterpart of the test above: the same capitals succeed once run_model is the entry point.
// The answer carries the canonical model rather than the alias that was typed, and no rows are
// needed because this model answers without data.
TEST(ImpliedNames, CapitalLettersReachTheModuleThroughRunModel) {
    ModelResult r = run_model("IMPLIED_PD", "forecast", {}, 0);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ((*r)["model"].get<std::string>(), "implied_default_probability");
}

}  // namespace
}  // namespace vorak::models
