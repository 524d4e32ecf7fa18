// The names the risk_decomposition module accepts, each with its implementation.
#include "models/risk_decomposition/risk_decomposition_models.hpp"
#include "models/runtime/registry.hpp"

VORAK_DECLARE_MODULE(risk_decomposition)

namespace vorak::models::risk_decomposition {

namespace {

// The incremental names answer with the component contributions: for
// uncorrelated assets no separate incremental computation is made.
constexpr ModelEntry kEntries[] = {
    {"component_risk", component_risk},
    {"component_contribution_to_risk", component_risk},
    {"euler_decomposition", component_risk},
    {"euler_risk_decomposition", component_risk},
    {"incremental_risk", component_risk},
    {"incremental_contribution_to_risk", component_risk},
    {"marginal_risk", marginal_risk},
    {"marginal_contribution_to_risk", marginal_risk},
    {"var_decomposition", var_decomposition},
    {"shapley_risk_decomposition", shapley_risk_decomposition},
    {"active_risk_decomposition", active_risk_decomposition},
    {"tracking_error_decomposition", active_risk_decomposition},
    {"factor_risk_decomposition", factor_risk_decomposition},
    {"stress_loss_decomposition", stress_loss_decomposition},
    {"es_decomposition", es_decomposition},
    {"volatility_decomposition", volatility_decomposition},
    {"liquidity_risk_decomposition", liquidity_risk_decomposition},
};

constexpr ModuleTable kTable{"risk_decomposition", "portfolio risk decomposition", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::risk_decomposition
