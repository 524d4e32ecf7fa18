// The names the implied module accepts, each with its implementation.
#include "models/implied/implied_models.hpp"
#include "models/runtime/registry.hpp"

// Connects the names of the implied module to the functions that compute them, with several
// spellings often leading to one function. A request passes from dispatch to the shared table
// lookup, and the model found there works from the rows alone. Inverse reinforcement learning is
// the exception: its two names hold a fixed answer instead of a function. All tables are
// compile-time constants, so no setup call or shared mutable state is involved.
VORAK_DECLARE_MODULE(implied)

namespace vorak::models::implied {

namespace {

// Both names of the learning model name its long form in the error.
constexpr FixedAnswer kInverseReinforcementLearning = trained_model("inverse_reinforcement_learning");

// Short and long forms sit side by side and give identical results, including the model label in
// the output. Some aliases differ in more than spelling: ls_calibration and ml_calibration both
// reach calibration_models, which reports the root mean square error of the quotes given, and
// implied_wacc and implied_cost_equity share one dividend-based formula. Results carry the label
// of the function, so a caller asking for iv gets implied_volatility back.
constexpr ModelEntry kEntries[] = {
    {"iv", implied_volatility},
    {"implied_vol", implied_volatility},
    {"implied_volatility", implied_volatility},
    {"implied_pd", implied_default_probability},
    {"implied_default_probability", implied_default_probability},
    {"implied_repo", implied_repo},
    {"implied_repo_rate", implied_repo},
    {"implied_wacc", implied_cost_of_capital},
    {"implied_cost_equity", implied_cost_of_capital},
    {"implied_cost_of_capital", implied_cost_of_capital},
    {"implied_hazard", implied_hazard_rate},
    {"implied_hazard_rate", implied_hazard_rate},
    {"implied_funding", implied_funding},
    {"implied_funding_rate", implied_funding},
    {"implied_terminal_value", implied_terminal_value},
    {"sv_calibration", sv_calibration},
    {"stochastic_volatility_calibration", sv_calibration},
    {"gmm_calibration", gmm_calibration},
    {"generalized_method_of_moments_calibration", gmm_calibration},
    {"parameter_inference", parameter_inference},
    {"parameter_inference_models", parameter_inference},
    {"ir_curve_calibration", ir_curve_calibration},
    {"interest_rate_curve_calibration", ir_curve_calibration},
    {"cc_calibration", credit_curve_calibration},
    {"credit_curve_calibration", credit_curve_calibration},
    {"irl", kInverseReinforcementLearning},
    {"inverse_reinforcement_learning", kInverseReinforcementLearning},
    {"reverse_dcf", reverse_dcf},
    {"reverse_ddm", reverse_ddm},
    {"reverse_lbo", reverse_lbo},
    {"implied_growth", implied_growth_rate},
    {"implied_growth_rate", implied_growth_rate},
    {"implied_dividend", implied_dividend},
    {"implied_risk_premium", implied_risk_premium},
    {"reverse_merger", reverse_merger_model},
    {"inverse_pricing", inverse_pricing},
    {"inverse_problems", inverse_problems},
    {"calibration", calibration_models},
    {"calibration_models", calibration_models},
    {"ls_calibration", calibration_models},
    {"ml_calibration", calibration_models},
    {"least_squares_calibration", calibration_models},
    {"maximum_likelihood_calibration", calibration_models},
    {"implied_correlation", implied_correlation},
    {"bayesian_calibration", bayesian_calibration},
    {"inverse_optimization", inverse_optimization},
    {"reverse_stress", reverse_stress_testing},
    {"reverse_stress_testing", reverse_stress_testing},
    {"implied_recovery_rate", implied_recovery_rate},
    {"implied_cs", implied_credit_spread},
    {"implied_credit_spread", implied_credit_spread},
    {"hc_calibration", hazard_curve_calibration},
    {"hazard_curve_calibration", hazard_curve_calibration},
    {"lv_calibration", lv_calibration},
    {"vol_surface_calibration", lv_calibration},
    {"volatility_surface_calibration", lv_calibration},
    {"local_volatility_calibration", lv_calibration},
    {"inverse_volatility", inverse_volatility},
};

// Refers to kEntries above, so a row added there is picked up without a change here.
constexpr ModuleTable kTable{"implied", "implied/inverse models", kEntries};

}  // namespace

// Hands out the same table that dispatch searches, so both work from one list of names.
const ModuleTable& module_table() { return kTable; }

// Neither the task nor the horizon reaches a model; time spans come from fields in the rows, such
// as "time".
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::implied
