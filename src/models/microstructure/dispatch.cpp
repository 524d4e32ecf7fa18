// The names the microstructure module accepts, each with its implementation.
#include "models/microstructure/microstructure_models.hpp"
#include "models/runtime/registry.hpp"

// Routes microstructure model names to price-impact, spread and informed-trading estimates.
// dispatch sends the name and rows through the shared lookup with a constant table, and the chosen
// function reads its series and parameters from the rows alone. Names that share a function
// therefore differ in nothing but spelling.
VORAK_DECLARE_MODULE(microstructure)

namespace vorak::models::microstructure {

namespace {

// kyle_model and hasbrouck_model are also market_risk names, and there hasbrouck_model gives the
// Roll spread, while here it gives the mean impact ratio. For the easley_o_hara names, nine
// returns of 0 and one of 0.1 have mean 0.01 and deviation 0.03; only the last lies beyond 0.06,
// so estimated_pin is 0.1.
constexpr ModelEntry kEntries[] = {
    {"kyle_model", kyle},
    {"kyle_lambda", kyle},
    {"amihud_micro", amihud},
    {"amihud_model_micro", amihud},
    {"roll_model_micro", roll},
    {"roll_microstructure", roll},
    {"glosten_milgrom", glosten_milgrom},
    {"glosten_milgrom_model", glosten_milgrom},
    {"hasbrouck_model", hasbrouck},
    // Order-flow, order-book, impact, liquidity-provision and execution names
    // all get the outlier proxy of informed trading.
    {"eoh", easley_o_hara},
    {"ofi", easley_o_hara},
    {"pin", easley_o_hara},
    {"vpin", easley_o_hara},
    {"lob_micro", easley_o_hara},
    {"lob_model", easley_o_hara},
    {"pin_model", easley_o_hara},
    {"propagator", easley_o_hara},
    {"easley_o_hara", easley_o_hara},
    {"queue_reactive", easley_o_hara},
    {"price_discovery", easley_o_hara},
    {"dealer_inventory", easley_o_hara},
    {"permanent_impact", easley_o_hara},
    {"transient_impact", easley_o_hara},
    {"adverse_selection", easley_o_hara},
    {"propagator_models", easley_o_hara},
    {"easley_o_hara_model", easley_o_hara},
    {"liquidity_provision", easley_o_hara},
    {"market_impact_micro", easley_o_hara},
    {"order_flow_imbalance", easley_o_hara},
    {"queue_reactive_models", easley_o_hara},
    {"price_discovery_models", easley_o_hara},
    {"dealer_inventory_models", easley_o_hara},
    {"limit_order_book_models", easley_o_hara},
    {"optimal_execution_micro", easley_o_hara},
    {"permanent_impact_models", easley_o_hara},
    {"transient_impact_models", easley_o_hara},
    {"adverse_selection_models", easley_o_hara},
    {"liquidity_provision_models", easley_o_hara},
    {"market_impact_models_micro", easley_o_hara},
    {"order_flow_imbalance_models", easley_o_hara},
    {"optimal_execution_models_micro", easley_o_hara},
    {"probability_of_informed_trading", easley_o_hara},
};

constexpr ModuleTable kTable{"microstructure", "market microstructure", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// The horizon and task change no figure here; the estimates are per period of the rows.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::microstructure
