// The names the commodities module accepts, each with its implementation.
#include "models/commodities/commodities_models.hpp"
#include "models/runtime/registry.hpp"

// Turns a requested model name into a calculation or a fixed text. A request enters through
// dispatch, which passes the name and the rows to dispatch_table together with one constant table;
// module_table hands out that same table, so both work from a single list. Where several names
// share an implementation, the answer carries the implementation's own model string.
VORAK_DECLARE_MODULE(commodities)

namespace vorak::models::commodities {

namespace {

// Built at compile time from two literals, so the text cannot depend on the rows.
constexpr FixedAnswer kStorageNote =
    note("theory_of_storage", "Theory of storage links convenience yield to inventory levels");
// Inventory and seasonality names need seasonal history a request does not carry.
constexpr FixedAnswer kSeasonalityNote =
    note("commodity_seasonality", "Seasonality models require historical seasonal patterns");

// An alias shows in the answer: schwartz_2f runs schwartz_1f and reports "schwartz_1f" as its
// model.
constexpr ModelEntry kEntries[] = {
    // One-, two- and three-factor names all write back the one-factor inputs.
    {"schwartz_1f", schwartz_1f},
    {"schwartz_2f", schwartz_1f},
    {"schwartz_smith", schwartz_1f},
    {"cortazar_schwartz", schwartz_1f},
    {"hilliard_schwartz", schwartz_1f},
    {"schwartz_one_factor", schwartz_1f},
    {"schwartz_two_factor", schwartz_1f},
    {"three_factor_commodity", schwartz_1f},
    {"schwartz_one_factor_model", schwartz_1f},
    {"schwartz_two_factor_model", schwartz_1f},
    {"three_factor_commodity_models", schwartz_1f},
    {"cost_of_carry", cost_of_carry},
    {"commodity_forward", cost_of_carry},
    {"cost_of_carry_model", cost_of_carry},
    {"commodity_forward_curve", cost_of_carry},
    {"commodity_forward_curve_models", cost_of_carry},
    {"theory_of_storage", kStorageNote},
    {"gibson_schwartz", gibson_schwartz},
    {"convenience_yield", convenience_yield},
    {"convenience_yield_model", convenience_yield},
    {"mean_reverting_spot", mean_reverting_spot},
    {"mean_reverting_spot_models", mean_reverting_spot},
    {"commodity_inventory", kSeasonalityNote},
    {"commodity_seasonality", kSeasonalityNote},
    {"commodity_inventory_models", kSeasonalityNote},
    {"commodity_seasonality_models", kSeasonalityNote},
};

constexpr ModuleTable kTable{"commodities", "commodities", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// Task and horizon stay unnamed because neither is used: a horizon of 5 still leaves
// mean_reverting_spot at one year.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::commodities
