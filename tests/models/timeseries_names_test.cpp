/*
 * Checks the time-series module's names against a hand-kept list in which each row pairs a name
 * with the kind of answer expected. The list is first compared with the module's own table in both
 * directions, then each name is run through run_model and judged by its kind. The last two tests
 * call the module's dispatch directly to see which spellings it rejects and whether task and
 * horizon matter. All the model runs use the same generated rows, so a name added to the module
 * needs a row here and must cope with that data.
 */
#include <gtest/gtest.h>

#include "common/json_printer.hpp"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "models/runtime/registry.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/run_model.hpp"

// Stands at global scope, ahead of the namespaces. The tests below reach the module through
// timeseries::module_table and timeseries::dispatch.
VORAK_DECLARE_MODULE(timeseries)

namespace vorak::models {
namespace {

// Sets how strictly a row is judged, from an exact message down to merely being recognised. The
// switch in EveryNameResolvesThroughRunModel has no default, so a new value without a case there
// would let its names pass unchecked.
enum class Answer {
    kModel,              // succeeds, "model" is the implementation's canonical name
    // The message is compared whole. It may quote another name than the one asked for: figarch_ts
    // answers with a text about 'figarch'.
    kError,              // always this error text
    // The row stores just the model's name, and trained_model_error builds the full text from it.
    // For double_ml that name is double_machine_learning.
    kTrainedModelError,  // the shared trained-model text naming this model
    // The loosest kind: an error passes as long as it is not the module's not-found message, which
    // shows that the name was at least recognised.
    kModelOrOwnError,    // its canonical "model", or an error of the model itself
};

// One row of the list. Several rows may share an expected value, since aliases lead to one model,
// but a name may appear once only.
struct NameCase {
    const char* name;
    Answer answer;
    // Its meaning follows answer: the canonical model name for kModel and kModelOrOwnError, the
    // complete message for kError, and the name to put into the shared text for
    // kTrainedModelError.
    const char* expected;
};

// Every accepted time-series name and what it answers.
const NameCase kNames[] = {
    {"ma", Answer::kModel, "ma"}, {"moving_average_model", Answer::kModel, "ma"},
    {"arma", Answer::kModel, "arma"},
    {"arima", Answer::kModel, "arima"},
    {"sarima", Answer::kModel, "sarima"},
    {"arimax", Answer::kModel, "arimax"},
    {"ses", Answer::kModel, "simple_exponential_smoothing"},
    {"exponential_smoothing", Answer::kModel, "simple_exponential_smoothing"},
    {"simple_exponential_smoothing", Answer::kModel, "simple_exponential_smoothing"},
    {"holt", Answer::kModel, "holt"}, {"double_exponential_smoothing", Answer::kModel, "holt"},
    {"tbats", Answer::kModel, "holt_winters"}, {"holt_winters", Answer::kModel, "holt_winters"},
    {"triple_exponential_smoothing", Answer::kModel, "holt_winters"},
    {"theta", Answer::kModel, "theta"}, {"theta_model", Answer::kModel, "theta"},
    {"theta_method", Answer::kModel, "theta"},
    {"arfima", Answer::kModel, "arfima"}, {"fractionally_integrated", Answer::kModel, "arfima"},
    {"fractionally_integrated_models", Answer::kModel, "arfima"},
    {"midas", Answer::kModel, "midas"},
    {"var", Answer::kModel, "var"}, {"mfvar", Answer::kModel, "var"},
    {"mixed_frequency_var", Answer::kModel, "var"}, {"vector_autoregression", Answer::kModel, "var"},
    {"bvar", Answer::kModel, "bvar"}, {"bayesian_var", Answer::kModel, "bvar"},
    {"svar", Answer::kModel, "svar"}, {"structural_var", Answer::kModel, "svar"},
    {"favar", Answer::kModel, "favar"}, {"factor_augmented_var", Answer::kModel, "favar"},
    {"vecm", Answer::kModel, "vecm"}, {"vector_error_correction", Answer::kModel, "vecm"},
    {"kalman", Answer::kModel, "kalman_filter"}, {"structural", Answer::kModel, "kalman_filter"},
    {"state_space", Answer::kModel, "kalman_filter"}, {"kalman_filter", Answer::kModel, "kalman_filter"},
    {"dynamic_linear", Answer::kModel, "kalman_filter"}, {"state_space_models", Answer::kModel, "kalman_filter"},
    {"dynamic_linear_models", Answer::kModel, "kalman_filter"},
    {"structural_time_series", Answer::kModel, "kalman_filter"},
    {"unscented_kalman", Answer::kModel, "unscented_kalman"},
    {"unscented_kalman_filter", Answer::kModel, "unscented_kalman"},
    {"particle_filter", Answer::kModel, "particle_filter"},
    {"dynamic_factor", Answer::kModel, "dynamic_factor"},
    {"dynamic_factor_models", Answer::kModel, "dynamic_factor"},
    {"hamiltonian_state_space", Answer::kModel, "hamiltonian_state_space"},
    {"hamiltonian_state_space_models", Answer::kModel, "hamiltonian_state_space"},
    {"ar", Answer::kModel, "ar"}, {"autoregressive", Answer::kModel, "ar"},
    {"ols", Answer::kModel, "ols"}, {"linear_regression", Answer::kModel, "ols"},
    {"ridge", Answer::kModel, "ridge"}, {"ridge_regression", Answer::kModel, "ridge"},
    {"ets", Answer::kModel, "simple_exponential_smoothing"},
    {"ets_models", Answer::kModel, "simple_exponential_smoothing"},
    {"extended_kalman", Answer::kModel, "extended_kalman"},
    {"extended_kalman_filter", Answer::kModel, "extended_kalman"},
    {"probit", Answer::kModel, "probit"}, {"probit_models", Answer::kModel, "probit"},
    {"heckman", Answer::kModel, "heckman_selection"}, {"heckman_selection", Answer::kModel, "heckman_selection"},
    {"heckman_selection_models", Answer::kModel, "heckman_selection"},
    {"figarch_ts", Answer::kError, "model 'figarch' requires additional data columns: volatility"},
    {"causal_forests", Answer::kTrainedModelError, "causal_forests"},
    {"causal_forests_models", Answer::kTrainedModelError, "causal_forests"},
    {"double_ml", Answer::kTrainedModelError, "double_machine_learning"},
    {"double_machine_learning", Answer::kTrainedModelError, "double_machine_learning"},
    {"wls", Answer::kModelOrOwnError, "wls"},
    {"gls", Answer::kModelOrOwnError, "gls"},
    {"elastic net", Answer::kModelOrOwnError, "elastic_net"},
    {"elastic_net", Answer::kModelOrOwnError, "elastic_net"},
    {"lasso", Answer::kModelOrOwnError, "lasso"}, {"lasso_regression", Answer::kModelOrOwnError, "lasso"},
    {"robust_regression", Answer::kModelOrOwnError, "robust_regression"},
    {"quantile_regression", Answer::kModelOrOwnError, "quantile_regression"},
    {"local", Answer::kModelOrOwnError, "kernel_regression"},
    {"loess", Answer::kModelOrOwnError, "kernel_regression"},
    {"kernel", Answer::kModelOrOwnError, "kernel_regression"},
    {"local_regression", Answer::kModelOrOwnError, "kernel_regression"},
    {"kernel_regression", Answer::kModelOrOwnError, "kernel_regression"},
    {"ransac", Answer::kModelOrOwnError, "ransac"}, {"ransac_regression", Answer::kModelOrOwnError, "ransac"},
    {"spline_regression", Answer::kModelOrOwnError, "spline_regression"},
    {"polynomial_regression", Answer::kModelOrOwnError, "polynomial_regression"},
    {"gam", Answer::kModelOrOwnError, "gam"}, {"generalized_additive_models", Answer::kModelOrOwnError, "gam"},
    {"pcr", Answer::kModelOrOwnError, "pcr"}, {"principal_component_regression", Answer::kModelOrOwnError, "pcr"},
    {"pls", Answer::kModelOrOwnError, "pls"}, {"partial_least_squares", Answer::kModelOrOwnError, "pls"},
    {"panel_data", Answer::kModelOrOwnError, "panel_data"},
    {"fixed_effects", Answer::kModelOrOwnError, "panel_data"},
    {"random_effects", Answer::kModelOrOwnError, "panel_data"},
    {"panel_data_models", Answer::kModelOrOwnError, "panel_data"},
    {"fixed_effects_models", Answer::kModelOrOwnError, "panel_data"},
    {"random_effects_models", Answer::kModelOrOwnError, "panel_data"},
    {"event_study", Answer::kModelOrOwnError, "event_study"},
    {"event_study_models", Answer::kModelOrOwnError, "event_study"},
    {"tobit", Answer::kModelOrOwnError, "tobit"}, {"tobit_models", Answer::kModelOrOwnError, "tobit"},
    {"synthetic_control", Answer::kModelOrOwnError, "synthetic_control"},
    {"poisson_regression", Answer::kModelOrOwnError, "poisson_regression"},
    {"bayesian_regression", Answer::kModelOrOwnError, "bayesian_regression"},
    {"logistic", Answer::kModelOrOwnError, "logistic_regression"},
    {"logistic_regression", Answer::kModelOrOwnError, "logistic_regression"},
    {"regression_discontinuity", Answer::kModelOrOwnError, "regression_discontinuity"},
    {"negative_binomial_regression", Answer::kModelOrOwnError, "negative_binomial_regression"},
    {"did", Answer::kModelOrOwnError, "did"}, {"difference_in_differences", Answer::kModelOrOwnError, "did"},
    {"glm", Answer::kModelOrOwnError, "glm"}, {"generalized_linear_models", Answer::kModelOrOwnError, "glm"},
    {"gmm", Answer::kModelOrOwnError, "gmm"}, {"system_gmm", Answer::kModelOrOwnError, "gmm"},
    {"dynamic_panel", Answer::kModelOrOwnError, "gmm"}, {"dynamic_panel_models", Answer::kModelOrOwnError, "gmm"},
    {"generalized_method_of_moments", Answer::kModelOrOwnError, "gmm"},
    {"iv", Answer::kModelOrOwnError, "iv_2sls"}, {"3sls", Answer::kModelOrOwnError, "iv_2sls"},
    {"iv_2sls", Answer::kModelOrOwnError, "iv_2sls"},
    {"two_stage_least_squares", Answer::kModelOrOwnError, "iv_2sls"},
    {"three_stage_least_squares", Answer::kModelOrOwnError, "iv_2sls"},
    {"copula", Answer::kModelOrOwnError, "gaussian_copula"},
    {"vine_copula", Answer::kModelOrOwnError, "gaussian_copula"},
    {"copula_model", Answer::kModelOrOwnError, "gaussian_copula"},
    {"vine_copulas", Answer::kModelOrOwnError, "gaussian_copula"},
    {"copula_models", Answer::kModelOrOwnError, "gaussian_copula"},
    {"gaussian_copula", Answer::kModelOrOwnError, "gaussian_copula"},
    {"t-copula", Answer::kModelOrOwnError, "t_copula"}, {"t_copula", Answer::kModelOrOwnError, "t_copula"},
    {"student-t_copula", Answer::kModelOrOwnError, "t_copula"},
    {"student_t_copula", Answer::kModelOrOwnError, "t_copula"},
    {"clayton", Answer::kModelOrOwnError, "clayton_copula"},
    {"clayton_copula", Answer::kModelOrOwnError, "clayton_copula"},
    {"gumbel", Answer::kModelOrOwnError, "gumbel_copula"},
    {"gumbel_copula", Answer::kModelOrOwnError, "gumbel_copula"},
    {"frank", Answer::kModelOrOwnError, "frank_copula"},
    {"frank_copula", Answer::kModelOrOwnError, "frank_copula"},
    {"archimedean", Answer::kModelOrOwnError, "archimedean_copula"},
    {"archimedean_copula", Answer::kModelOrOwnError, "archimedean_copula"},
    {"archimedean_copulas", Answer::kModelOrOwnError, "archimedean_copula"},
    {"gev", Answer::kModelOrOwnError, "block_maxima"}, {"block_maxima", Answer::kModelOrOwnError, "block_maxima"},
    {"generalized_extreme_value", Answer::kModelOrOwnError, "block_maxima"},
    {"generalized_extreme_value_distribution", Answer::kModelOrOwnError, "block_maxima"},
    {"evt", Answer::kModelOrOwnError, "pot"}, {"gpd", Answer::kModelOrOwnError, "pot"},
    {"pot", Answer::kModelOrOwnError, "pot"}, {"extreme_value", Answer::kModelOrOwnError, "pot"},
    {"generalized_pareto", Answer::kModelOrOwnError, "pot"},
    {"extreme_value_theory", Answer::kModelOrOwnError, "pot"},
    {"peaks_over_threshold", Answer::kModelOrOwnError, "pot"},
    {"extreme_value_theory_models", Answer::kModelOrOwnError, "pot"},
    {"generalized_pareto_distribution", Answer::kModelOrOwnError, "pot"},
};

// Thirty rows on which every time-series model of this kind has enough data.
std::vector<DataRow> rich_rows() {
    // The values come from formulas, not from a random source, so each call returns identical rows
    // and the results of separate runs can be compared exactly.
    std::vector<DataRow> rows;
    for (int i = 0; i < 30; ++i) {
        const double t = i;
        // A wave on a slope keeps each column from being constant or a straight line, and the
        // different mixes keep the columns from being multiples of one another. Close stays above
        // 95 and volume above 950, so logarithms and returns are defined. Row 0 is close 100,
        // volume 1050 (the cosine is 1 there) and exog 50.
        rows.push_back({{"close", 100.0 + 5.0 * std::sin(t) + 0.3 * t},
                        {"volume", 1000.0 + 50.0 * std::cos(1.3 * t) + 10.0 * t},
                        {"exog", 50.0 + t + std::sin(t)}});
    }
    return rows;
}

TEST(TimeseriesNames, TableHoldsExactlyTheAcceptedNames) {
    std::set<std::string> expected;
    // insert reports false in second when the name is already in the set. Without this check a row
    // listed twice would simply collapse and go unnoticed.
    for (const NameCase& c : kNames) EXPECT_TRUE(expected.insert(c.name).second) << c.name;
    std::set<std::string> table;
    // The same duplicate check for the module's side: a name registered twice would otherwise
    // vanish in the set and the comparison below would still hold.
    for (const ModelEntry& e : timeseries::module_table().entries) EXPECT_TRUE(table.insert(std::string(e.name)).second) << e.name;
    // Equality of the sets fails both for a name the module accepts but the list lacks and for one
    // listed but not registered. The order of entries plays no part.
    EXPECT_EQ(table, expected);
    // Equality alone would still hold if a name were dropped from the list and the module
    // together; the fixed count catches that. It has to be changed whenever a name is added or
    // removed.
    EXPECT_EQ(table.size(), 154U);
}

TEST(TimeseriesNames, EveryNameResolvesThroughRunModel) {
    const std::vector<DataRow> rows = rich_rows();
    // Begins at the quote that closes the name, so the search below finds the message whatever
    // name it quotes.
    const std::string not_found_tail = "' not found in time series/econometrics";
    for (const NameCase& c : kNames) {
        // Adds the name to any failure inside the loop, as the checks below do not print it
        // themselves.
        SCOPED_TRACE(c.name);
        const ModelResult r = run_model(c.name, "forecast", rows, 1);
        switch (c.answer) {
            case Answer::kModel:
                // ASSERT is needed because the next line reads the result. It also leaves the
                // whole test, so the names after the first one that fails here are not tried.
                ASSERT_TRUE(r.ok()) << r.error();
                // The answer carries the canonical name, not the alias asked for: tbats must
                // report holt_winters.
                EXPECT_EQ((*r)["model"], c.expected);
                break;
            case Answer::kError:
                ASSERT_FALSE(r.ok());
                EXPECT_EQ(r.error(), c.expected);
                break;
            case Answer::kTrainedModelError:
                ASSERT_FALSE(r.ok());
                // Built with the library's own function, so a change to the wording of the shared
                // text does not break these rows.
                EXPECT_EQ(r.error(), trained_model_error(c.expected));
                break;
            case Answer::kModelOrOwnError:
                // Either outcome is allowed, but a success is still held to the canonical name:
                // loess must report kernel_regression.
                if (r.ok()) {
                    EXPECT_EQ((*r)["model"], c.expected);
                } else {
                    // npos means the not-found text does not occur anywhere in the error. A
                    // complaint about missing columns or too few rows would pass.
                    EXPECT_EQ(r.error().find(not_found_tail), std::string::npos) << r.error();
                }
                break;
        }
    }
}

TEST(TimeseriesNames, CapitalsFoldAndNothingElseIsNormalised) {
    const std::vector<DataRow> rows = rich_rows();
    // The capitals go in through run_model, while the rejected spellings below go straight to the
    // module.
    const ModelResult upper = run_model("OLS", "forecast", rows, 1);
    ASSERT_TRUE(upper.ok()) << upper.error();
    EXPECT_EQ((*upper)["model"], "ols");
    // Each of these is close to an accepted name or belongs elsewhere: "elastic net" with one
    // blank is listed but not with two, elastic_net is listed but not with a hyphen, and figarch
    // is known here only as figarch_ts.
    for (const char* name : {" ols", "ols ", "elastic  net", "elastic-net", "figarch", ""}) {
        SCOPED_TRACE(name);
        // Calling dispatch asks this module alone, so no other module can answer for a name such
        // as figarch.
        const ModelResult r = timeseries::dispatch(name, "forecast", rows, 1);
        ASSERT_FALSE(r.ok());
        // The message must quote the name exactly as passed, blanks included: " ols" gives "model
        // ' ols' not found in time series/econometrics".
        EXPECT_EQ(r.error(), "model '" + std::string(name) + "' not found in time series/econometrics");
    }
}

TEST(TimeseriesNames, TaskAndHorizonDoNotChangeTheAnswer) {
    const std::vector<DataRow> rows = rich_rows();
    const ModelResult a = timeseries::dispatch("holt_winters", "forecast", rows, 1);
    // Task and horizon both differ from the first call, while the model and the rows stay the
    // same.
    const ModelResult b = timeseries::dispatch("holt_winters", "signal", rows, 30);
    // Both results must exist before they are dereferenced below.
    ASSERT_TRUE(a.ok() && b.ok());
    // Compares the complete answers, not just the model name, so a single value that depended on
    // the horizon of 1 or 30 would fail the test.
    EXPECT_EQ(*a, *b);
}

}  // namespace
}  // namespace vorak::models
