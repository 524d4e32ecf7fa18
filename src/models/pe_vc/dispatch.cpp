// The names the pe_vc module accepts, each with its implementation.
#include "models/pe_vc/pe_vc_models.hpp"
#include "models/runtime/registry.hpp"

// Routes private-equity and venture-capital model names to four closed-form calculations:
// pe_returns, waterfall, vc_method and cap_table. These receive the rows but not the name, so
// aliases of one function give identical output, and its "model" field shows the function's own
// label. With no parameters given, "berkus" therefore reports "vc_method", a post-money value of
// 1000000 / 10 = 100000 and a pre-money value of 0.8 * 100000 = 80000. The table is constant and
// shared by dispatch and module_table.
VORAK_DECLARE_MODULE(pe_vc)

namespace vorak::models::pe_vc {

namespace {

// The IRR, J-curve, vintage, LBO and multiple names answer the fund multiples,
// the anti-dilution names the waterfall, the Berkus, scorecard and First
// Chicago names the venture-capital method, the option-pool and dilution names
// the cap table.
constexpr ModelEntry kEntries[] = {
    {"dpi", pe_returns},
    {"moic", pe_returns},
    {"tvpi", pe_returns},
    {"rvpi", pe_returns},
    {"irr_pe", pe_returns},
    {"lbo_pe", pe_returns},
    {"fund_cf", pe_returns},
    {"j_curve", pe_returns},
    {"vintage", pe_returns},
    {"moic_model", pe_returns},
    {"irr_model_pe", pe_returns},
    {"lbo_model_pe", pe_returns},
    {"vintage_year", pe_returns},
    {"exit_multiple", pe_returns},
    {"j_curve_model", pe_returns},
    {"fund_cash_flow", pe_returns},
    {"revenue_multiple", pe_returns},
    {"vintage_year_model", pe_returns},
    {"exit_multiple_model", pe_returns},
    {"vintage_year_models", pe_returns},
    {"fund_cash_flow_model", pe_returns},
    {"revenue_multiple_model", pe_returns},
    {"bbwa", waterfall},
    {"nbwa", waterfall},
    {"waterfall", waterfall},
    {"full_ratchet", waterfall},
    {"anti_dilution", waterfall},
    {"participation", waterfall},
    {"waterfall_model", waterfall},
    {"liquidation_pref", waterfall},
    {"full_ratchet_model", waterfall},
    {"anti_dilution_model", waterfall},
    {"participation_model", waterfall},
    {"liquidation_preference", waterfall},
    {"broad_based_weighted_average", waterfall},
    {"liquidation_preference_model", waterfall},
    {"narrow_based_weighted_average", waterfall},
    {"broad_based_weighted_average_model", waterfall},
    {"narrow_based_weighted_average_model", waterfall},
    {"berkus", vc_method},
    {"vc_method", vc_method},
    {"berkus_method", vc_method},
    {"first_chicago", vc_method},
    {"vc_method_model", vc_method},
    {"berkus_method_model", vc_method},
    {"scorecard_valuation", vc_method},
    {"first_chicago_method", vc_method},
    {"risk_factor_summation", vc_method},
    {"comparable_transactions", vc_method},
    {"scorecard_valuation_model", vc_method},
    {"comparable_transactions_pe", vc_method},
    {"risk_factor_summation_model", vc_method},
    {"comparable_transactions_pe_model", vc_method},
    {"cap_table", cap_table},
    {"pre_money", cap_table},
    {"post_money", cap_table},
    {"option_pool", cap_table},
    {"dilution_model", cap_table},
    {"cap_table_model", cap_table},
    {"option_pool_model", cap_table},
    {"pre_money_valuation", cap_table},
    {"post_money_valuation", cap_table},
    {"pre_money_valuation_model", cap_table},
    {"post_money_valuation_model", cap_table},
};

// The two leading texts differ here, and their order matters: both are plain strings, so swapping
// them would still compile.
constexpr ModuleTable kTable{"pe_vc", "PE/VC", kEntries};

}  // namespace

// Hands out the very table dispatch searches, as a const reference that stays valid for the whole
// run.
const ModuleTable& module_table() { return kTable; }

// Only the name and the rows shape the answer. A name such as "pre_money" selects cap_table, which
// separately reads a parameter also called "pre_money"; the two do not interfere.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::pe_vc
