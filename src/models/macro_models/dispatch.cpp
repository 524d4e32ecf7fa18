// The names the macro_models module accepts, each with its implementation.
#include "models/macro_models/macro_models.hpp"
#include "models/runtime/registry.hpp"

// Belongs at global scope, so keep it outside the namespace that follows.
VORAK_DECLARE_MODULE(macro_models)

namespace vorak::models::macro_models {

namespace {

// "dsgs" is kept beside "dsge": callers may already send it.
constexpr ModelEntry kEntries[] = {
    {"cge", requires_equilibrium_calibration},
    {"rbc", requires_equilibrium_calibration},
    {"dsge", requires_equilibrium_calibration},
    {"dsgs", requires_equilibrium_calibration},
    {"ad_as", requires_equilibrium_calibration},
    {"is_lm", requires_equilibrium_calibration},
    {"solow", requires_equilibrium_calibration},
    {"ramsey", requires_equilibrium_calibration},
    {"rbc_model", requires_equilibrium_calibration},
    {"cge_models", requires_equilibrium_calibration},
    {"dsge_models", requires_equilibrium_calibration},
    {"ad_as_models", requires_equilibrium_calibration},
    {"is_lm_models", requires_equilibrium_calibration},
    {"solow_growth", requires_equilibrium_calibration},
    {"new_keynesian", requires_equilibrium_calibration},
    {"ramsey_growth", requires_equilibrium_calibration},
    {"solow_growth_model", requires_equilibrium_calibration},
    {"new_keynesian_model", requires_equilibrium_calibration},
    {"ramsey_growth_model", requires_equilibrium_calibration},
    {"dynamic_stochastic_general_equilibrium", requires_equilibrium_calibration},
    {"okun", macro_indicators},
    {"okun_law", macro_indicators},
    {"okun_law_models", macro_indicators},
    {"phillips_curve", macro_indicators},
    {"phillips_curve_models", macro_indicators},
    {"taylor_rule", macro_indicators},
    {"taylor_rule_models", macro_indicators},
    {"vecm_macro", macro_indicators},
    {"cointegration_models", macro_indicators},
    {"yield_curve_models_macro", macro_indicators},
    {"term_structure_models_macro", macro_indicators},
    {"nowcasting", nowcast},
    {"midas_macro", nowcast},
    {"midas_models", nowcast},
    {"leading_indicator", nowcast},
    {"nowcasting_models", nowcast},
    {"bayesian_nowcasting", nowcast},
    {"state_space_nowcasting", nowcast},
    {"leading_indicator_models", nowcast},
    {"dynamic_factor_nowcasting", nowcast},
    {"nowcasting_dynamic_factor", nowcast},
    {"bayesian_nowcasting_models", nowcast},
    {"state_space_nowcasting_models", nowcast},
    {"dynamic_factor_nowcasting_models", nowcast},
    {"nowcasting_dynamic_factor_models", nowcast},
    {"macro_financial", trend_regression},
    {"var_model_macro", trend_regression},
    {"bvar_model_macro", trend_regression},
    {"svar_model_macro", trend_regression},
    {"factor_models_macro", trend_regression},
    {"macro_financial_models", trend_regression},
    {"factor_models_macro_models", trend_regression},
};

// The rows mix two function shapes: macro_indicators, nowcast and trend_regression take the rows
// alone, while requires_equilibrium_calibration also takes the name asked for, which its error
// text quotes. A row moved from the refusal to a real formula therefore changes shape as well as
// target.
constexpr ModuleTable kTable{"macro_models", "macro/economic models", kEntries};

}  // namespace

// Hands out the constant itself, which lives as long as the program, so the reference can be kept.
const ModuleTable& module_table() { return kTable; }

// Neither task nor horizon reaches the models, so a nowcast or trend is the same for any horizon
// asked.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // With "taylor_rule" and default inputs the answer has an output gap of -0.02 and a rate of
    // 0.02 + 0.02 + 0 - 0.01 = 0.03; "okun" and "phillips_curve" get the same full set of fields.
    // The answers carry the names "macro_indicators", "nowcasting" and "macro_econometrics", of
    // which only "nowcasting" is also a row of this table. Equilibrium names such as "solow" are
    // listed so that they get an explanatory error, so deleting those rows would lose that text.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::macro_models
