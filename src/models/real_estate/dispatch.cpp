// The names the real_estate module accepts, each with its implementation.
#include "models/real_estate/real_estate_models.hpp"
#include "models/runtime/registry.hpp"

// Connects a requested model name to the function that computes it. The names sit in one constant
// table that both functions below work from: module_table hands it out, while dispatch passes it
// to dispatch_table with the name and the rows. The table is fixed at compile time, so calls here
// share no mutable state and may come in any order.
VORAK_DECLARE_MODULE(real_estate)

namespace vorak::models::real_estate {

namespace {

// Many names lead to one function, and the answer carries that function's own label and full set
// of figures, not the name asked. Both ltv and mortgage_constant run debt_models, for example, and
// get ltv, dscr and debt_yield under the label debt_models.
constexpr ModelEntry kEntries[] = {
    {"cap_rate", direct_capitalization},
    {"direct_cap", direct_capitalization},
    {"cap_rate_model", direct_capitalization},
    {"capitalization_rate", direct_capitalization},
    {"direct_capitalization", direct_capitalization},
    {"capitalization_rate_model", direct_capitalization},
    {"direct_capitalization_model", direct_capitalization},
    {"residual_land", residual_land_value},
    {"residual_land_value", residual_land_value},
    {"development_appraisal", residual_land_value},
    {"residual_land_value_model", residual_land_value},
    {"development_appraisal_model", residual_land_value},
    {"grm", gross_rent_multiplier},
    {"gross_rent_multiplier", gross_rent_multiplier},
    {"gross_rent_multiplier_model", gross_rent_multiplier},
    {"ltv", debt_models},
    {"dscr", debt_models},
    {"debt_yield", debt_models},
    {"loan_to_value", debt_models},
    {"debt_yield_model", debt_models},
    {"mortgage_constant", debt_models},
    {"loan_to_value_model", debt_models},
    {"debt_service_coverage", debt_models},
    {"mortgage_constant_model", debt_models},
    {"debt_service_coverage_model", debt_models},
    {"ffo", reit},
    {"affo", reit},
    {"reit_nav", reit},
    {"reit_nav_model", reit},
    {"funds_from_operations", reit},
    {"funds_from_operations_model", reit},
    {"adjusted_funds_from_operations", reit},
    {"adjusted_funds_from_operations_model", reit},
    {"dcf_re", dcf_real_estate},
    {"dcf_real_estate", dcf_real_estate},
    {"dcf_real_estate_model", dcf_real_estate},
    {"promote", equity_multiple},
    {"re_waterfall", equity_multiple},
    {"irr_waterfall", equity_multiple},
    {"promote_model", equity_multiple},
    {"equity_multiple", equity_multiple},
    {"irr_waterfall_model", equity_multiple},
    {"equity_multiple_model", equity_multiple},
    {"real_estate_waterfall", equity_multiple},
    {"equity_multiple_model_re", equity_multiple},
    {"real_estate_waterfall_model", equity_multiple},
    {"price_sqft", price_per_sqft},
    {"price_per_sqft", price_per_sqft},
    {"price_per_square_foot", price_per_sqft},
    {"price_per_square_foot_model", price_per_sqft},
    {"sales_comparison", sales_comparison},
    {"sales_comparison_model", sales_comparison},
    {"replacement_cost_re", replacement_cost},
    {"replacement_cost_real_estate", replacement_cost},
    {"replacement_cost_real_estate_model", replacement_cost},
};

constexpr ModuleTable kTable{"real_estate", "real estate", kEntries};

}  // namespace

// The reference stays valid for the whole run because kTable has static storage.
const ModuleTable& module_table() { return kTable; }

// Task and horizon go no further than this signature, so requests that differ only in them get the
// same answer. The years of dcf_real_estate come from n_years in the rows, not from the horizon.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::real_estate
