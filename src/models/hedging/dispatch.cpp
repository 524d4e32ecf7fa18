// The names the hedging module accepts, each with its implementation.
#include "models/hedging/hedging_models.hpp"
#include "models/runtime/registry.hpp"

// Maps the many names a caller may use for a hedge onto three answers: the minimum-variance ratio,
// the delta sizing, or a fixed error for hedgers that need trained weights. A call enters through
// dispatch, which hands the requested name and the rows to the shared table lookup; the chosen
// model reads its own inputs from those rows. The table is constant data, so calls share no
// mutable state and can come in any order.
VORAK_DECLARE_MODULE(hedging)

namespace vorak::models::hedging {

namespace {

// Learning-based hedgers need trained weights; the error names the name asked.
constexpr FixedAnswer kLearnedHedge = trained_model();

// Names in one group are pure aliases: the implementation receives only the rows, so it cannot
// tell which alias was asked. A request for robust_hedge therefore comes back labelled
// minimum_variance_hedge, with the same numbers as mv_hedge. Likewise vega_hedge and delta_hedge
// both size by delta: a portfolio delta of 100 and a hedge delta of 0.5 give -200 contracts. A new
// alias needs just a row here.
constexpr ModelEntry kEntries[] = {
    {"dynamic_hedge", minimum_variance_hedge},
    {"dynamic_hedging", minimum_variance_hedge},
    {"dynamic_hedging_models", minimum_variance_hedge},
    {"local_risk_min", minimum_variance_hedge},
    {"local_risk_minimization", minimum_variance_hedge},
    {"local_risk_minimization_models", minimum_variance_hedge},
    {"mean_variance_hedge", minimum_variance_hedge},
    {"mean_variance_hedge_models", minimum_variance_hedge},
    {"min_variance_hedge", minimum_variance_hedge},
    {"minimum_variance_hedge", minimum_variance_hedge},
    {"minimum_variance_hedge_model", minimum_variance_hedge},
    {"mv_hedge", minimum_variance_hedge},
    {"optimal_hedge", minimum_variance_hedge},
    {"optimal_hedging", minimum_variance_hedge},
    {"optimal_hedging_models", minimum_variance_hedge},
    {"quadratic_hedge", minimum_variance_hedge},
    {"quadratic_hedging", minimum_variance_hedge},
    {"quadratic_hedging_models", minimum_variance_hedge},
    {"robust_hedge", minimum_variance_hedge},
    {"robust_hedging", minimum_variance_hedge},
    {"robust_hedging_models", minimum_variance_hedge},
    {"semi_static", minimum_variance_hedge},
    {"semi_static_hedge", minimum_variance_hedge},
    {"semi_static_hedge_model", minimum_variance_hedge},
    {"static_hedge", minimum_variance_hedge},
    {"static_hedging", minimum_variance_hedge},
    {"static_hedging_models", minimum_variance_hedge},
    {"utility_max", minimum_variance_hedge},
    {"utility_maximizing_hedge", minimum_variance_hedge},
    {"utility_maximizing_hedging", minimum_variance_hedge},
    {"utility_maximizing_hedging_models", minimum_variance_hedge},
    {"variance_optimal", minimum_variance_hedge},
    {"variance_optimal_hedge", minimum_variance_hedge},
    {"variance_optimal_hedging", minimum_variance_hedge},
    {"variance_optimal_hedging_models", minimum_variance_hedge},
    {"cross_gamma_hedge", greek_hedge},
    {"cross_gamma_hedging", greek_hedge},
    {"cross_gamma_hedging_model", greek_hedge},
    {"cross_gamma_hedging_models", greek_hedge},
    {"delta_gamma", greek_hedge},
    {"delta_gamma_hedge", greek_hedge},
    {"delta_gamma_hedging", greek_hedge},
    {"delta_gamma_hedging_model", greek_hedge},
    {"delta_gamma_hedging_models", greek_hedge},
    {"delta_hedge", greek_hedge},
    {"delta_hedging", greek_hedge},
    {"delta_hedging_model", greek_hedge},
    {"delta_hedging_models", greek_hedge},
    {"gamma_hedge", greek_hedge},
    {"gamma_hedging", greek_hedge},
    {"gamma_hedging_model", greek_hedge},
    {"gamma_hedging_models", greek_hedge},
    {"vega_hedge", greek_hedge},
    {"vega_hedging", greek_hedge},
    {"vega_hedging_model", greek_hedge},
    {"vega_hedging_models", greek_hedge},
    {"deep_hedging", kLearnedHedge},
    {"deep_hedging_model", kLearnedHedge},
    {"model_free_hedge", kLearnedHedge},
    {"model_free_hedging", kLearnedHedge},
    {"model_free_hedging_model", kLearnedHedge},
};

// Built from kEntries at compile time, so it must stay below the array.
constexpr ModuleTable kTable{"hedging", "hedging", kEntries};

}  // namespace

// The reference stays valid for the whole program, since the table has static storage.
const ModuleTable& module_table() { return kTable; }

// The task and horizon are left unnamed because no hedging model uses them; they have no effect on
// the result.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::hedging
