// The names the greeks module accepts, each with its implementation.
#include "models/greeks/greeks_models.hpp"
#include "models/runtime/registry.hpp"

VORAK_DECLARE_MODULE(greeks)

namespace vorak::models::greeks {

namespace {

// Pathwise, likelihood-ratio and adjoint greeks need simulated paths that a
// request does not carry; the error names the name that was asked.
constexpr FixedAnswer kMonteCarloGreek = missing_inputs("a Monte Carlo pricing engine with path storage");

constexpr ModelEntry kEntries[] = {
    {"delta", delta},
    {"delta_model", delta},
    {"delta_greeks", delta},
    {"dual_delta", delta},
    {"gamma", gamma},
    {"gamma_model", gamma},
    {"gamma_greeks", gamma},
    {"cross_gamma", gamma},
    {"theta", theta},
    {"theta_model", theta},
    {"theta_greeks", theta},
    {"vega", vega},
    {"vega_model", vega},
    {"vega_greeks", vega},
    {"cross_vega", vega},
    {"rho", rho},
    {"rho_model", rho},
    {"rho_greeks", rho},
    {"cross_rho", rho},
    {"elasticity", elasticity},
    {"elasticity_greeks", elasticity},
    {"ultima", ultima},
    {"finite_difference_greeks", finite_difference_greeks},
    {"scenario_greeks", scenario_greeks},
    {"bucketed_greeks", bucketed_greeks},
    {"aad", kMonteCarloGreek},
    {"adjoint_algorithmic_differentiation", kMonteCarloGreek},
    {"automatic_differentiation", kMonteCarloGreek},
    {"pathwise_greeks", kMonteCarloGreek},
    {"likelihood_ratio_greeks", kMonteCarloGreek},
    {"charm", charm},
    {"color", color},
    {"speed", speed},
    {"vanna", vanna},
    {"volga", vomma},
    {"vomma", vomma},
    {"volga_model", vomma},
    {"zomma", zomma},
};

constexpr ModuleTable kTable{"greeks", "greeks/sensitivities", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::greeks
