// The names the timeseries module accepts, each with its implementation.
#include "models/runtime/registry.hpp"
#include "models/timeseries/timeseries_models.hpp"

// Maps the model names of the timeseries module to handlers and answers requests made by name. A
// request enters through dispatch, which passes the model name and the rows to dispatch_table
// together with kTable; the handler chosen there receives nothing but the rows. The figarch_ts
// entry answers with figarch_columns_error, and the other entries answer with an error built by
// pending from their own name. module_table hands out the same kTable that dispatch uses, so a
// listing of the names and the dispatching of them cannot drift apart. The tables are compile-time
// constants, so no set-up call has to come first.
VORAK_DECLARE_MODULE(timeseries)

namespace vorak::models::timeseries {

namespace {

// Answer of a name whose model is still being written.
[[maybe_unused]] ModelError pending(std::string_view name) {
    // The view is copied into a std::string first because the standard library long offered no
    // operator+ between a character literal and a string_view. The copy also means the finished
    // message owns its text and does not depend on the lifetime of the name passed in. The name
    // goes in unaltered between single quotes, spaces and hyphens included: "elastic net" gives
    // "model 'elastic net' is not yet available". An empty name would leave just the two quotes.
    // The callers are lambdas returning ModelResult, so the ModelError built here is converted to
    // a failed result on their return.
    return ModelError{"model '" + std::string(name) + "' is not yet available"};
}

// A handler is not told the name it was reached by, so each lambda that calls pending repeats its
// key as a literal. The two must be changed together: a renamed key with the old literal would
// still compile but report the old name. Alternative spellings have entries of their own, such as
// "t-copula" beside "t_copula", and where a trailing comment is present it shows which spellings
// belong together: "ses" and "exponential_smoothing" both carry simple_exponential_smoothing. The
// lambdas capture nothing, which lets the array be constexpr. No key occurs twice, and a new one
// should keep it that way.
constexpr ModelEntry kEntries[] = {
    // Autoregressive, moving-average, smoothing, long-memory and mixed-frequency
    // models; vector autoregressions and state-space models; models computed
    // from short closed forms.
    {"ma", [](DataRows) -> ModelResult { return pending("ma"); }},  // ma
    {"moving_average_model", [](DataRows) -> ModelResult { return pending("moving_average_model"); }},  // ma
    {"arma", [](DataRows) -> ModelResult { return pending("arma"); }},  // arma
    {"arima", [](DataRows) -> ModelResult { return pending("arima"); }},  // arima
    {"sarima", [](DataRows) -> ModelResult { return pending("sarima"); }},  // sarima
    {"arimax", [](DataRows) -> ModelResult { return pending("arimax"); }},  // arimax
    {"ses", [](DataRows) -> ModelResult { return pending("ses"); }},  // simple_exponential_smoothing
    {"exponential_smoothing", [](DataRows) -> ModelResult { return pending("exponential_smoothing"); }},  // simple_exponential_smoothing
    {"simple_exponential_smoothing", [](DataRows) -> ModelResult { return pending("simple_exponential_smoothing"); }},  // simple_exponential_smoothing
    {"holt", [](DataRows) -> ModelResult { return pending("holt"); }},  // holt
    {"double_exponential_smoothing", [](DataRows) -> ModelResult { return pending("double_exponential_smoothing"); }},  // holt
    {"tbats", [](DataRows) -> ModelResult { return pending("tbats"); }},  // holt_winters
    {"holt_winters", [](DataRows) -> ModelResult { return pending("holt_winters"); }},  // holt_winters
    {"triple_exponential_smoothing", [](DataRows) -> ModelResult { return pending("triple_exponential_smoothing"); }},  // holt_winters
    {"theta", [](DataRows) -> ModelResult { return pending("theta"); }},  // theta
    {"theta_model", [](DataRows) -> ModelResult { return pending("theta_model"); }},  // theta
    {"theta_method", [](DataRows) -> ModelResult { return pending("theta_method"); }},  // theta
    {"arfima", [](DataRows) -> ModelResult { return pending("arfima"); }},  // arfima
    {"fractionally_integrated", [](DataRows) -> ModelResult { return pending("fractionally_integrated"); }},  // arfima
    {"fractionally_integrated_models", [](DataRows) -> ModelResult { return pending("fractionally_integrated_models"); }},  // arfima
    {"midas", [](DataRows) -> ModelResult { return pending("midas"); }},  // midas
    {"var", [](DataRows) -> ModelResult { return pending("var"); }},  // var
    {"mfvar", [](DataRows) -> ModelResult { return pending("mfvar"); }},  // var
    {"mixed_frequency_var", [](DataRows) -> ModelResult { return pending("mixed_frequency_var"); }},  // var
    {"vector_autoregression", [](DataRows) -> ModelResult { return pending("vector_autoregression"); }},  // var
    {"bvar", [](DataRows) -> ModelResult { return pending("bvar"); }},  // bvar
    {"bayesian_var", [](DataRows) -> ModelResult { return pending("bayesian_var"); }},  // bvar
    {"svar", [](DataRows) -> ModelResult { return pending("svar"); }},  // svar
    {"structural_var", [](DataRows) -> ModelResult { return pending("structural_var"); }},  // svar
    {"favar", [](DataRows) -> ModelResult { return pending("favar"); }},  // favar
    {"factor_augmented_var", [](DataRows) -> ModelResult { return pending("factor_augmented_var"); }},  // favar
    {"vecm", [](DataRows) -> ModelResult { return pending("vecm"); }},  // vecm
    {"vector_error_correction", [](DataRows) -> ModelResult { return pending("vector_error_correction"); }},  // vecm
    {"kalman", [](DataRows) -> ModelResult { return pending("kalman"); }},  // kalman_filter
    {"structural", [](DataRows) -> ModelResult { return pending("structural"); }},  // kalman_filter
    {"state_space", [](DataRows) -> ModelResult { return pending("state_space"); }},  // kalman_filter
    {"kalman_filter", [](DataRows) -> ModelResult { return pending("kalman_filter"); }},  // kalman_filter
    {"dynamic_linear", [](DataRows) -> ModelResult { return pending("dynamic_linear"); }},  // kalman_filter
    {"state_space_models", [](DataRows) -> ModelResult { return pending("state_space_models"); }},  // kalman_filter
    {"dynamic_linear_models", [](DataRows) -> ModelResult { return pending("dynamic_linear_models"); }},  // kalman_filter
    {"structural_time_series", [](DataRows) -> ModelResult { return pending("structural_time_series"); }},  // kalman_filter
    {"unscented_kalman", [](DataRows) -> ModelResult { return pending("unscented_kalman"); }},  // unscented_kalman
    {"unscented_kalman_filter", [](DataRows) -> ModelResult { return pending("unscented_kalman_filter"); }},  // unscented_kalman
    {"particle_filter", [](DataRows) -> ModelResult { return pending("particle_filter"); }},  // particle_filter
    {"dynamic_factor", [](DataRows) -> ModelResult { return pending("dynamic_factor"); }},  // dynamic_factor
    {"dynamic_factor_models", [](DataRows) -> ModelResult { return pending("dynamic_factor_models"); }},  // dynamic_factor
    {"hamiltonian_state_space", [](DataRows) -> ModelResult { return pending("hamiltonian_state_space"); }},  // hamiltonian_state_space
    {"hamiltonian_state_space_models", [](DataRows) -> ModelResult { return pending("hamiltonian_state_space_models"); }},  // hamiltonian_state_space
    {"ar", [](DataRows) -> ModelResult { return pending("ar"); }},  // ar
    {"autoregressive", [](DataRows) -> ModelResult { return pending("autoregressive"); }},  // ar
    {"ols", [](DataRows) -> ModelResult { return pending("ols"); }},  // ols
    {"linear_regression", [](DataRows) -> ModelResult { return pending("linear_regression"); }},  // ols
    {"ridge", [](DataRows) -> ModelResult { return pending("ridge"); }},  // ridge
    {"ridge_regression", [](DataRows) -> ModelResult { return pending("ridge_regression"); }},  // ridge
    {"ets", [](DataRows) -> ModelResult { return pending("ets"); }},  // ets
    {"ets_models", [](DataRows) -> ModelResult { return pending("ets_models"); }},  // ets
    {"extended_kalman", [](DataRows) -> ModelResult { return pending("extended_kalman"); }},  // extended_kalman
    {"extended_kalman_filter", [](DataRows) -> ModelResult { return pending("extended_kalman_filter"); }},  // extended_kalman
    {"probit", [](DataRows) -> ModelResult { return pending("probit"); }},  // probit
    {"probit_models", [](DataRows) -> ModelResult { return pending("probit_models"); }},  // probit
    {"heckman", [](DataRows) -> ModelResult { return pending("heckman"); }},  // heckman_selection
    {"heckman_selection", [](DataRows) -> ModelResult { return pending("heckman_selection"); }},  // heckman_selection
    {"heckman_selection_models", [](DataRows) -> ModelResult { return pending("heckman_selection_models"); }},  // heckman_selection
    {"figarch_ts", [](DataRows) -> ModelResult { return figarch_columns_error(); }},
    {"causal_forests", [](DataRows) -> ModelResult { return pending("causal_forests"); }},
    {"causal_forests_models", [](DataRows) -> ModelResult { return pending("causal_forests_models"); }},
    {"double_ml", [](DataRows) -> ModelResult { return pending("double_ml"); }},
    {"double_machine_learning", [](DataRows) -> ModelResult { return pending("double_machine_learning"); }},

    // Regressions, generalised and limited-dependent models, panel, instrumental
    // and causal designs, copulas and extreme values.
    {"wls", [](DataRows) -> ModelResult { return pending("wls"); }},
    {"gls", [](DataRows) -> ModelResult { return pending("gls"); }},
    {"elastic net", [](DataRows) -> ModelResult { return pending("elastic net"); }},
    {"elastic_net", [](DataRows) -> ModelResult { return pending("elastic_net"); }},
    {"lasso", [](DataRows) -> ModelResult { return pending("lasso"); }},
    {"lasso_regression", [](DataRows) -> ModelResult { return pending("lasso_regression"); }},
    {"robust_regression", [](DataRows) -> ModelResult { return pending("robust_regression"); }},
    {"quantile_regression", [](DataRows) -> ModelResult { return pending("quantile_regression"); }},
    {"local", [](DataRows) -> ModelResult { return pending("local"); }},
    {"loess", [](DataRows) -> ModelResult { return pending("loess"); }},
    {"kernel", [](DataRows) -> ModelResult { return pending("kernel"); }},
    {"local_regression", [](DataRows) -> ModelResult { return pending("local_regression"); }},
    {"kernel_regression", [](DataRows) -> ModelResult { return pending("kernel_regression"); }},
    {"ransac", [](DataRows) -> ModelResult { return pending("ransac"); }},
    {"ransac_regression", [](DataRows) -> ModelResult { return pending("ransac_regression"); }},
    {"spline_regression", [](DataRows) -> ModelResult { return pending("spline_regression"); }},
    {"polynomial_regression", [](DataRows) -> ModelResult { return pending("polynomial_regression"); }},
    {"gam", [](DataRows) -> ModelResult { return pending("gam"); }},
    {"generalized_additive_models", [](DataRows) -> ModelResult { return pending("generalized_additive_models"); }},
    {"pcr", [](DataRows) -> ModelResult { return pending("pcr"); }},
    {"principal_component_regression", [](DataRows) -> ModelResult { return pending("principal_component_regression"); }},
    {"pls", [](DataRows) -> ModelResult { return pending("pls"); }},
    {"partial_least_squares", [](DataRows) -> ModelResult { return pending("partial_least_squares"); }},
    {"panel_data", [](DataRows) -> ModelResult { return pending("panel_data"); }},
    {"fixed_effects", [](DataRows) -> ModelResult { return pending("fixed_effects"); }},
    {"random_effects", [](DataRows) -> ModelResult { return pending("random_effects"); }},
    {"panel_data_models", [](DataRows) -> ModelResult { return pending("panel_data_models"); }},
    {"fixed_effects_models", [](DataRows) -> ModelResult { return pending("fixed_effects_models"); }},
    {"random_effects_models", [](DataRows) -> ModelResult { return pending("random_effects_models"); }},
    {"event_study", [](DataRows) -> ModelResult { return pending("event_study"); }},
    {"event_study_models", [](DataRows) -> ModelResult { return pending("event_study_models"); }},
    {"tobit", [](DataRows) -> ModelResult { return pending("tobit"); }},
    {"tobit_models", [](DataRows) -> ModelResult { return pending("tobit_models"); }},
    {"synthetic_control", [](DataRows) -> ModelResult { return pending("synthetic_control"); }},
    {"poisson_regression", [](DataRows) -> ModelResult { return pending("poisson_regression"); }},
    {"bayesian_regression", [](DataRows) -> ModelResult { return pending("bayesian_regression"); }},
    {"logistic", [](DataRows) -> ModelResult { return pending("logistic"); }},
    {"logistic_regression", [](DataRows) -> ModelResult { return pending("logistic_regression"); }},
    {"regression_discontinuity", [](DataRows) -> ModelResult { return pending("regression_discontinuity"); }},
    {"negative_binomial_regression", [](DataRows) -> ModelResult { return pending("negative_binomial_regression"); }},
    {"did", [](DataRows) -> ModelResult { return pending("did"); }},
    {"difference_in_differences", [](DataRows) -> ModelResult { return pending("difference_in_differences"); }},
    {"glm", [](DataRows) -> ModelResult { return pending("glm"); }},
    {"generalized_linear_models", [](DataRows) -> ModelResult { return pending("generalized_linear_models"); }},
    {"gmm", [](DataRows) -> ModelResult { return pending("gmm"); }},
    {"system_gmm", [](DataRows) -> ModelResult { return pending("system_gmm"); }},
    {"dynamic_panel", [](DataRows) -> ModelResult { return pending("dynamic_panel"); }},
    {"dynamic_panel_models", [](DataRows) -> ModelResult { return pending("dynamic_panel_models"); }},
    {"generalized_method_of_moments", [](DataRows) -> ModelResult { return pending("generalized_method_of_moments"); }},
    {"iv", [](DataRows) -> ModelResult { return pending("iv"); }},
    {"3sls", [](DataRows) -> ModelResult { return pending("3sls"); }},
    {"iv_2sls", [](DataRows) -> ModelResult { return pending("iv_2sls"); }},
    {"two_stage_least_squares", [](DataRows) -> ModelResult { return pending("two_stage_least_squares"); }},
    {"three_stage_least_squares", [](DataRows) -> ModelResult { return pending("three_stage_least_squares"); }},
    {"copula", [](DataRows) -> ModelResult { return pending("copula"); }},
    {"vine_copula", [](DataRows) -> ModelResult { return pending("vine_copula"); }},
    {"copula_model", [](DataRows) -> ModelResult { return pending("copula_model"); }},
    {"vine_copulas", [](DataRows) -> ModelResult { return pending("vine_copulas"); }},
    {"copula_models", [](DataRows) -> ModelResult { return pending("copula_models"); }},
    {"gaussian_copula", [](DataRows) -> ModelResult { return pending("gaussian_copula"); }},
    {"t-copula", [](DataRows) -> ModelResult { return pending("t-copula"); }},
    {"t_copula", [](DataRows) -> ModelResult { return pending("t_copula"); }},
    {"student-t_copula", [](DataRows) -> ModelResult { return pending("student-t_copula"); }},
    {"student_t_copula", [](DataRows) -> ModelResult { return pending("student_t_copula"); }},
    {"clayton", [](DataRows) -> ModelResult { return pending("clayton"); }},
    {"clayton_copula", [](DataRows) -> ModelResult { return pending("clayton_copula"); }},
    {"gumbel", [](DataRows) -> ModelResult { return pending("gumbel"); }},
    {"gumbel_copula", [](DataRows) -> ModelResult { return pending("gumbel_copula"); }},
    {"frank", [](DataRows) -> ModelResult { return pending("frank"); }},
    {"frank_copula", [](DataRows) -> ModelResult { return pending("frank_copula"); }},
    {"archimedean", [](DataRows) -> ModelResult { return pending("archimedean"); }},
    {"archimedean_copula", [](DataRows) -> ModelResult { return pending("archimedean_copula"); }},
    {"archimedean_copulas", [](DataRows) -> ModelResult { return pending("archimedean_copulas"); }},
    {"gev", [](DataRows) -> ModelResult { return pending("gev"); }},
    {"block_maxima", [](DataRows) -> ModelResult { return pending("block_maxima"); }},
    {"generalized_extreme_value", [](DataRows) -> ModelResult { return pending("generalized_extreme_value"); }},
    {"generalized_extreme_value_distribution", [](DataRows) -> ModelResult { return pending("generalized_extreme_value_distribution"); }},
    {"evt", [](DataRows) -> ModelResult { return pending("evt"); }},
    {"gpd", [](DataRows) -> ModelResult { return pending("gpd"); }},
    {"pot", [](DataRows) -> ModelResult { return pending("pot"); }},
    {"extreme_value", [](DataRows) -> ModelResult { return pending("extreme_value"); }},
    {"generalized_pareto", [](DataRows) -> ModelResult { return pending("generalized_pareto"); }},
    {"extreme_value_theory", [](DataRows) -> ModelResult { return pending("extreme_value_theory"); }},
    {"peaks_over_threshold", [](DataRows) -> ModelResult { return pending("peaks_over_threshold"); }},
    {"extreme_value_theory_models", [](DataRows) -> ModelResult { return pending("extreme_value_theory_models"); }},
    {"generalized_pareto_distribution", [](DataRows) -> ModelResult { return pending("generalized_pareto_distribution"); }},
};

// Joins the module's name, its descriptive label and the entries into the one object that both
// functions below use. It has to follow kEntries, since a constexpr initialiser can only use what
// is already declared. The array is passed whole, without a separate count, so adding or removing
// an entry above needs no change here. Both objects have static storage duration, so a reference
// from one to the other stays valid for the whole run. The unnamed namespace keeps the two names
// private to this source file, which leaves other modules free to use kEntries and kTable for
// their own tables.
constexpr ModuleTable kTable{"timeseries", "time series/econometrics", kEntries};

}  // namespace

// Returns a reference to the table itself, not a copy. The table lives as long as the program, so
// a caller may keep the reference and need not free anything. It is const and built at compile
// time, so it can be read during the start-up of other source files and from several threads
// without a lock. This function is the way to reach the table from outside, because kTable has
// internal linkage. Listing the names through it runs no model: the handlers are only called when
// a request is dispatched.
const ModuleTable& module_table() { return kTable; }

// The task and the horizon are accepted but not used: their names are commented out, which avoids
// unused-parameter warnings, and two calls that differ only in them pass the same arguments on. A
// handler that needs a setting has to find it in the rows, the way the models of this module read
// theirs with param_f64. For example, a call with model "holt", any task and any horizon reaches
// dispatch_table as kTable, "holt" and the rows, and the "holt" entry answers with the message
// "model 'holt' is not yet available". The result is returned unchanged, and how an unlisted name
// is answered is left to dispatch_table.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::timeseries
