// The names the portfolio module accepts, each with its implementation.
#include "models/portfolio/portfolio_models.hpp"
#include "models/runtime/registry.hpp"

// Routes a model name to the portfolio function or fixed note that answers it. The names sit in
// one constant table, which module_table exposes and dispatch hands to dispatch_table together
// with the name and the rows. Several names can share one entry's function, and that function
// receives only the rows, so it cannot tell which name was asked for. The functions do their own
// reading and checking of the rows; nothing is validated or cached here.
VORAK_DECLARE_MODULE(portfolio)

namespace vorak::models::portfolio {

namespace {

// Liability matching needs durations a request does not carry: a fixed note.
constexpr FixedAnswer kImmunization =
    note("portfolio_immunization", "Immunization: match duration of assets to liability duration");

// The optimiser names (the first 54) share the one closed-form mean-variance
// weight. "inverse_volatility", "hierarchical_clustering",
// "robust_optimization_models" and "tracking_error" are also accepted later in
// the chain; this module answers them whenever the rows hold two closes.
constexpr ModelEntry kEntries[] = {
    {"bayesian_portfolio", markowitz},
    {"bayesian_portfolio_optimization", markowitz},
    {"distributionally_robust_optimization", markowitz},
    {"distributionally_robust_optimization_models", markowitz},
    {"dro", markowitz},
    {"dynamic_portfolio", markowitz},
    {"dynamic_portfolio_choice", markowitz},
    {"entropy_pooling", markowitz},
    {"entropy_pooling_models", markowitz},
    {"factor_constrained", markowitz},
    {"factor_constrained_optimization", markowitz},
    {"global_min_variance", markowitz},
    {"gmv", markowitz},
    {"goal_based", markowitz},
    {"goal_based_optimization", markowitz},
    {"markowitz", markowitz},
    {"markowitz_mean_variance", markowitz},
    {"max_calmar", markowitz},
    {"max_decorrelation", markowitz},
    {"max_diversification", markowitz},
    {"max_omega", markowitz},
    {"max_sharpe", markowitz},
    {"max_sortino", markowitz},
    {"maximum_calmar", markowitz},
    {"maximum_decorrelation", markowitz},
    {"maximum_diversification", markowitz},
    {"maximum_omega", markowitz},
    {"maximum_sharpe", markowitz},
    {"maximum_sortino", markowitz},
    {"mean_var_cvar", markowitz},
    {"mean_variance", markowitz},
    {"mean_variance_with_constraints", markowitz},
    {"michaud", markowitz},
    {"michaud_resampled", markowitz},
    {"michaud_resampled_efficient_frontier", markowitz},
    {"min_tail_dependence", markowitz},
    {"min_variance", markowitz},
    {"minimum_tail_dependence", markowitz},
    {"minimum_variance", markowitz},
    {"multi_period", markowitz},
    {"multi_period_portfolio_optimization", markowitz},
    {"mv_constrained", markowitz},
    {"mvo", markowitz},
    {"omega_optimization", markowitz},
    {"omega_optimization_models", markowitz},
    {"robust_optimization", markowitz},
    {"robust_optimization_models", markowitz},
    {"robust_portfolio_optimization", markowitz},
    {"sortino_optimization", markowitz},
    {"sortino_optimization_models", markowitz},
    {"stochastic_programming", markowitz},
    {"stochastic_programming_models", markowitz},
    {"worst_case", markowitz},
    {"worst_case_optimization", markowitz},
    {"kelly", kelly},
    {"kelly_criterion", kelly},
    {"log_optimal", kelly},
    {"log_optimal_portfolio", kelly},
    {"growth_optimal", kelly},
    {"growth_optimal_portfolio", kelly},
    {"fractional_kelly", fractional_kelly},
    {"inverse_volatility", inverse_volatility},
    {"risk_parity", risk_parity},
    {"equal_risk_contribution", risk_parity},
    {"erc", risk_parity},
    {"equal_weight", equal_weight},
    {"equal_weight_portfolio", equal_weight},
    {"ewp", equal_weight},
    {"1_n", equal_weight},
    {"hrp", hierarchical_risk_parity},
    {"hierarchical_risk_parity", hierarchical_risk_parity},
    {"hierarchical_clustering", hierarchical_risk_parity},
    {"black_litterman", black_litterman},
    {"min_cvar", min_cvar},
    {"minimum_cvar", min_cvar},
    {"cvar_optimization", min_cvar},
    {"min_cvar_optimization", min_cvar},
    {"mean_cvar", min_cvar},
    {"mean_cvar_optimization", min_cvar},
    {"mean_absolute_deviation", mean_absolute_deviation},
    {"mad_optimization", mean_absolute_deviation},
    {"mean_gini", mean_absolute_deviation},
    {"mean_downside", mean_downside_risk},
    {"mean_downside_risk", mean_downside_risk},
    {"tracking_error", tracking_error},
    {"tracking_error_optimization", tracking_error},
    {"index_tracking", tracking_error},
    {"immunization", kImmunization},
    {"portfolio_immunization", kImmunization},
    {"ldi", kImmunization},
    {"liability_driven_investment", kImmunization},
};

// Built at compile time from kEntries, which therefore has to stay above it and at namespace
// scope. A new name needs only a row there. The functions are named without a qualifier, so
// "tracking_error" binds to this namespace's version and not to the one of the same name in the
// performance module.
constexpr ModuleTable kTable{"portfolio", "portfolio optimization", kEntries};

}  // namespace

// The reference stays valid for the whole run, and the table is a compile-time constant, so it can
// be read even while other globals are still being initialised. It is the very table dispatch
// uses, so the names listed and the names looked up cannot drift apart.
const ModuleTable& module_table() { return kTable; }

// The task and the horizon are ignored: "kelly" with horizon 1 or 30 gives the same fraction for
// the same rows.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // The models write their own label, not the requested name: "gmv" and "max_sharpe" both run
    // markowitz, which reports "markowitz". With closes 1 and 3 and default parameters, either
    // name gets mean 2 over population variance 1, a weight of 2. equal_weight never reads the
    // rows, so it gives 1 even for empty ones.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::portfolio
