// The names the esg module accepts, each with its implementation.
#include "models/esg/esg_models.hpp"
#include "models/runtime/registry.hpp"

// Maps the model names of the esg module onto three calculations, climate_var, esg_scoring and
// greenium, or onto one fixed climate note. A constant table pairs each name with a function or a
// ready answer, and dispatch hands that table, the requested name and the rows to dispatch_table.
// The tables are constexpr, so they need no set-up call and hold no state between requests.
VORAK_DECLARE_MODULE(esg)

namespace vorak::models::esg {

namespace {

// Scenario, stranded-asset and alignment names need data a request cannot carry.
constexpr FixedAnswer kClimateScenarioNote =
    note("climate", "Climate models require emissions data, scenario assumptions, and physical risk metrics");

// Several names share one function, which receives the rows but not the name: physical_risk and
// carbon_pricing give the same answer as climate_var for the same rows. A variant that must differ
// needs its own function.
constexpr ModelEntry kEntries[] = {
    {"climate_var", climate_var},
    {"climate_var_models", climate_var},
    {"climate_stress", climate_var},
    {"climate_stress_testing", climate_var},
    {"climate_stress_testing_models", climate_var},
    {"physical_risk", climate_var},
    {"physical_risk_models", climate_var},
    {"transition_risk", climate_var},
    {"transition_risk_models", climate_var},
    {"carbon_pricing", climate_var},
    {"carbon_pricing_models", climate_var},
    {"esg_scoring", esg_scoring},
    {"esg_scoring_models", esg_scoring},
    {"carbon_beta", esg_scoring},
    {"carbon_beta_models", esg_scoring},
    {"climate_factor", esg_scoring},
    {"climate_factor_models", esg_scoring},
    {"greenium", greenium},
    {"greenium_models", greenium},
    {"green_bond", greenium},
    {"ngfs", kClimateScenarioNote},
    {"ngfs_models", kClimateScenarioNote},
    {"ngfs_scenario", kClimateScenarioNote},
    {"ngfs_scenario_models", kClimateScenarioNote},
    {"stranded", kClimateScenarioNote},
    {"stranded_asset", kClimateScenarioNote},
    {"stranded_assets", kClimateScenarioNote},
    {"stranded_asset_models", kClimateScenarioNote},
    {"stranded_assets_models", kClimateScenarioNote},
    {"climate_scenario", kClimateScenarioNote},
    {"climate_scenario_analysis", kClimateScenarioNote},
    {"climate_scenario_analysis_models", kClimateScenarioNote},
    {"temperature_alignment", kClimateScenarioNote},
    {"temperature_alignment_models", kClimateScenarioNote},
};

// Has to follow kEntries, which it refers to.
constexpr ModuleTable kTable{"esg", "ESG/climate risk", kEntries};

}  // namespace

// The table has static storage, so the reference stays valid after the call.
const ModuleTable& module_table() { return kTable; }

// The task and horizon are unnamed because they have no effect on the answer here.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::esg
