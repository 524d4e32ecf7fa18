// The names the market_risk module accepts, each with its implementation.
#include "models/market_risk/market_risk_models.hpp"
#include "models/runtime/registry.hpp"

// Turns a model name into one market-risk calculation over the caller's rows. A request enters
// through dispatch, which passes the name and rows to the shared table lookup along with this
// module's table; an entry holds either a function of the rows or a fixed answer. Many names share
// one function, and none of these functions takes the name asked, so aliases give the same figures
// for the same rows: monte_carlo_var and component_var both run the normal-quantile VaR. The
// tables are compile-time constants, so they need no set-up call and hold no changing state.
VORAK_DECLARE_MODULE(market_risk)

namespace vorak::models::market_risk {

namespace {

// The three historical_stress names get this text and no computed loss. The hypothetical and
// scenario names run stress_testing instead, which needs no close series: its defaults give a
// stressed_pnl of 1000000 * -0.2 * 1.0 = -200000.
constexpr FixedAnswer kHistoricalStress = note("historical_stress", "Apply historical crisis scenarios (2008, 2020, etc.)");

// "var" is also the time-series vector autoregression, earlier in the chain:
// this VaR answers it through run_model only where that model fails.
constexpr ModelEntry kEntries[] = {
    {"var", historical_var},
    {"var_model", historical_var},
    {"value_at_risk", historical_var},
    {"value_at_risk_models", historical_var},
    {"historical_var", historical_var},
    {"historical_var_models", historical_var},
    {"historical_simulation_var", historical_var},
    {"full_revaluation_var", historical_var},
    {"filtered_historical_simulation", historical_var},
    {"filtered_historical_simulation_models", historical_var},
    {"fhs", historical_var},
    {"evt_var", historical_var},
    {"extreme_value_var", historical_var},
    {"extreme_value_var_models", historical_var},
    {"stress_var", historical_var},
    {"stress_var_models", historical_var},
    {"es", expected_shortfall},
    {"cvar", expected_shortfall},
    {"conditional_var", expected_shortfall},
    {"expected_shortfall", expected_shortfall},
    {"expected_shortfall_models", expected_shortfall},
    {"mdd", maximum_drawdown},
    {"max_drawdown", maximum_drawdown},
    {"maximum_drawdown", maximum_drawdown},
    {"maximum_drawdown_models", maximum_drawdown},
    {"expected_drawdown", expected_drawdown},
    {"drawdown_at_risk", drawdown_at_risk},
    {"drawdown_at_risk_models", drawdown_at_risk},
    {"parametric_var", parametric_var},
    {"parametric_var_models", parametric_var},
    {"delta_normal_var", parametric_var},
    {"delta_gamma_var", parametric_var},
    {"monte_carlo_var", parametric_var},
    {"monte_carlo_var_models", parametric_var},
    {"mc_var", parametric_var},
    {"marginal_var", parametric_var},
    {"marginal_var_models", parametric_var},
    {"component_var", parametric_var},
    {"component_var_models", parametric_var},
    {"incremental_var", parametric_var},
    {"incremental_var_models", parametric_var},
    {"cornish_fisher", cornish_fisher_var},
    {"cornish_fisher_var", cornish_fisher_var},
    {"liquidity_adjusted_var", liquidity_adjusted_var},
    {"liquidity_adjusted_var_models", liquidity_adjusted_var},
    {"stress_testing", stress_testing},
    {"stress_testing_models", stress_testing},
    {"scenario_analysis", stress_testing},
    {"scenario_analysis_models", stress_testing},
    {"sensitivity_analysis", stress_testing},
    {"sensitivity_analysis_models", stress_testing},
    {"hypothetical_stress", stress_testing},
    {"hypothetical_stress_models", stress_testing},
    {"hypothetical_stress_testing", stress_testing},
    {"reverse_stress_testing", reverse_stress_testing},
    {"historical_stress", kHistoricalStress},
    {"historical_stress_models", kHistoricalStress},
    {"historical_stress_testing", kHistoricalStress},
    {"market_impact", market_impact},
    {"market_impact_models", market_impact},
    {"price_impact", market_impact},
    {"price_impact_models", market_impact},
    {"gatheral_impact", market_impact},
    {"gatheral_market_impact", market_impact},
    {"almgren_chriss", almgren_chriss},
    {"optimal_execution", almgren_chriss},
    {"optimal_execution_models", almgren_chriss},
    {"obizhaeva_wang", almgren_chriss},
    {"liquidity_risk", liquidity_risk},
    {"liquidity_risk_models", liquidity_risk},
    {"roll", roll_spread},
    {"roll_model", roll_spread},
    {"hasbrouck", roll_spread},
    {"hasbrouck_model", roll_spread},
    {"kyle", kyle_lambda},
    {"kyle_model", kyle_lambda},
    {"amihud", amihud_illiquidity},
    {"amihud_model", amihud_illiquidity},
    {"amihud_illiquidity", amihud_illiquidity},
    {"srisk", srisk},
    {"srisk_model", srisk},
    {"covar", covar},
    {"mes", marginal_expected_shortfall},
};

// Close spellings among the entries lead to different measures. cvar takes the historical tail at
// the confidence in the rows, while covar is 1.5 times the sample deviation of the returns and
// does not read confidence.
constexpr ModuleTable kTable{"market_risk", "market risk", kEntries};

}  // namespace

// The reference stays valid for the whole run because kTable has static storage, so a caller may
// keep it.
const ModuleTable& module_table() { return kTable; }

// Task and horizon are unnamed because nothing here uses them: a horizon of 10 gives the same VaR
// as a horizon of 1. Settings such as confidence and bid_ask_spread come from the rows instead.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::market_risk
