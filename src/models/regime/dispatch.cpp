// The names the regime module accepts, each with its implementation.
#include "models/regime/regime_models.hpp"
#include "models/runtime/registry.hpp"

// Routes each accepted regime model name to one of the shared implementations. A request enters
// through dispatch, which hands the constant table, the name and the rows to the table lookup;
// module_table exposes the same table to callers, so both work from one list.
VORAK_DECLARE_MODULE(regime)

namespace vorak::models::regime {

namespace {

// Aliases share a function that receives only the rows, so the answer carries the function's own
// name: asking for "setar" returns "threshold_autoregressive" under "model".
constexpr ModelEntry kEntries[] = {
    {"cpd", change_point_detection},
    {"change_point_detection", change_point_detection},
    {"bayesian_change_point", change_point_detection},
    {"bayesian_change_point_models", change_point_detection},
    {"structural_break", change_point_detection},
    {"structural_break_models", change_point_detection},
    {"regime_switching", markov_regime_switching},
    {"markov_regime_switching", markov_regime_switching},
    {"regime_switching_factor", markov_regime_switching},
    {"hidden_markov_regime", markov_regime_switching},
    {"hidden_semi_markov", markov_regime_switching},
    {"hidden_semi_markov_models", markov_regime_switching},
    {"tar", threshold_autoregressive},
    {"setar", threshold_autoregressive},
    {"threshold_autoregressive", threshold_autoregressive},
    {"self_exciting_threshold_autoregressive", threshold_autoregressive},
    {"star", smooth_transition_autoregressive},
    {"smooth_transition_autoregressive", smooth_transition_autoregressive},
    {"markov_switching_garch", markov_switching_garch},
    {"clustering_based_regimes", clustering_based_regimes},
    {"regime_switching_volatility", regime_switching_volatility},
    {"regime_switching_correlation", regime_switching_correlation},
};

constexpr ModuleTable kTable{"regime", "regime models", kEntries};

}  // namespace

// The table has static storage, so the reference stays valid for the whole program.
const ModuleTable& module_table() { return kTable; }

// Task and horizon are accepted for the signature but have no effect on the result.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::regime
