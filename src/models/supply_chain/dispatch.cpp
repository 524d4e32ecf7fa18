// The names the supply_chain module accepts, each with its implementation.
#include "models/supply_chain/supply_chain_models.hpp"
#include "models/runtime/registry.hpp"

// Routes a supply chain or enterprise risk name to one of six functions and returns that
// function's result. The table pairs names with functions of two shapes: five take the rows alone,
// while disruption_loss also takes the name asked for. dispatch passes the name, the rows and the
// table on to dispatch_table, and module_table hands out that same constant table, so a name added
// to kEntries shows up in both.
VORAK_DECLARE_MODULE(supply_chain)

namespace vorak::models::supply_chain {

namespace {

// Every name of a row gets the same answer, whatever method it suggests;
// the disruption loss writes the name as asked, the others their canonical
// name.
constexpr ModelEntry kEntries[] = {
    {"eoq", inventory_optimization},
    {"eoq_model", inventory_optimization},
    {"inventory_opt", inventory_optimization},
    {"inventory_optimization", inventory_optimization},
    {"economic_order_quantity", inventory_optimization},
    {"inventory_optimization_models", inventory_optimization},
    {"economic_order_quantity_models", inventory_optimization},
    {"erm", enterprise_risk},
    {"mc_erm", enterprise_risk},
    {"ev_var", enterprise_risk},
    {"erm_models", enterprise_risk},
    {"ev_var_models", enterprise_risk},
    {"enterprise_var", enterprise_risk},
    {"enterprise_risk", enterprise_risk},
    {"integrated_risk", enterprise_risk},
    {"scenario_planning_sc", enterprise_risk},
    {"enterprise_risk_models", enterprise_risk},
    {"monte_carlo_enterprise", enterprise_risk},
    {"integrated_risk_models", enterprise_risk},
    {"scenario_planning_models", enterprise_risk},
    {"enterprise_value_at_risk", enterprise_risk},
    {"monte_carlo_enterprise_risk", enterprise_risk},
    {"enterprise_value_at_risk_models", enterprise_risk},
    {"monte_carlo_enterprise_risk_models", enterprise_risk},
    {"sc_var", disruption_loss},
    {"wc_opt", disruption_loss},
    {"bullwhip", disruption_loss},
    {"supplier_risk", disruption_loss},
    {"bullwhip_models", disruption_loss},
    {"bullwhip_effect", disruption_loss},
    {"cash_conversion", disruption_loss},
    {"supply_chain_var", disruption_loss},
    {"supplier_risk_models", disruption_loss},
    {"bullwhip_effect_models", disruption_loss},
    {"cash_conversion_models", disruption_loss},
    {"supply_chain_var_models", disruption_loss},
    {"working_capital_optimization", disruption_loss},
    {"working_capital_optimization_models", disruption_loss},
    {"newsvendor", newsvendor},
    {"newsvendor_model", newsvendor},
    {"newsvendor_models", newsvendor},
    {"safety_stock", safety_stock},
    {"safety_stock_models", safety_stock},
    {"demand_forecast", demand_forecast},
    {"demand_forecasting", demand_forecast},
    {"demand_forecasting_models", demand_forecast},
};

// Has to follow kEntries, which its initialiser uses. The unnamed namespace keeps both constants
// local to this module.
constexpr ModuleTable kTable{"supply_chain", "supply chain/enterprise risk", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// The task and horizon have no effect. With parameters at their defaults, "bullwhip" reaches
// disruption_loss and gives 1000000 * 0.05 * 0.2 = 10000 under the model name "bullwhip", whereas
// "eoq" reports itself as "inventory_optimization".
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::supply_chain
