// The names the valuation module accepts, each with its implementation.
#include "models/runtime/registry.hpp"
#include "models/valuation/valuation_models.hpp"

// Sends a valuation name through one constant table to the function that values the rows, or to a
// fixed answer where the module has no calculation for it. Fixed answers come in two kinds: a
// note, which is an answer, and a missing-inputs result, which is a failure. That difference
// matters to whatever runs after this module, so the two are not interchangeable.
VORAK_DECLARE_MODULE(valuation)

namespace vorak::models::valuation {

namespace {

// A note rather than a failure, so this name is settled here, unlike the real-options names below.
constexpr FixedAnswer kJustifiedEvEbitdaNote =
    note("justified_ev_ebitda", "Justified EV/EBITDA depends on growth, spread, and reinvestment rate");
// Option parameters a request of valuation inputs does not carry. `real_options`
// fails here on purpose: the real-options module later in the chain answers it.
constexpr FixedAnswer kRealOptions =
    missing_inputs("project cash flows, volatility, and option parameters", "real_options_valuation");
// Kept apart from the apv names so that a request for the option-adjusted value is not answered
// with the plain adjusted present value.
constexpr FixedAnswer kApvRealOptions = missing_inputs("project-specific parameters", "apv_with_real_options");

// Aliases share one function and so the same row keys and defaults. fcff and apv both read the
// fcff column but discount it at wacc and unlevered_cost; each refuses a growth rate that reaches
// its discount rate. One flow of 100 at 0.08 with growth 0.02 gives 92.59 plus a terminal 1574.07,
// about 1666.67 in all. Results may be negative: liquidation_value on its defaults is 175 + 350 -
// 600 = -75.
constexpr ModelEntry kEntries[] = {
    {"ddm", ddm},
    {"gordon", ddm},
    {"gordon_growth_model", ddm},
    {"dividend_discount_model", ddm},
    {"two_stage_ddm", two_stage_ddm},
    {"three_stage_ddm", three_stage_ddm},
    {"h_model", h_model},
    {"dividend_yield", dividend_yield},
    {"dividend_yield_model", dividend_yield},
    {"residual_income", residual_income},
    {"residual_income_model", residual_income},
    {"residual_earnings", residual_income},
    {"residual_earnings_valuation", residual_income},
    {"edwards_bell_ohlson", residual_income},
    {"ebo", residual_income},
    {"aeg", residual_income},
    {"abnormal_earnings_growth_model", residual_income},
    {"pb", pb},
    {"price_book", pb},
    {"pe", pe},
    {"price_earnings", pe},
    {"equity_multiples", pe},
    {"equity_value_multiples", pe},
    {"ps", ps},
    {"price_sales", ps},
    {"pcf", pcf},
    {"price_cashflow", pcf},
    {"pfcf", pfcf},
    {"price_fcf", pfcf},
    {"ev_fcf", ev_fcf},
    {"ev_ebit", ev_ebit},
    {"ev_sales", ev_sales},
    {"ev_ebitda", ev_ebitda},
    {"peg", peg},
    {"peg_model", peg},
    {"justified_pb", justified_pb},
    {"justified_pe", justified_pe},
    {"justified_ev_ebitda", kJustifiedEvEbitdaNote},
    {"precedent_transactions", precedent_transactions},
    {"reverse_dcf", reverse_dcf},
    {"implied_growth", reverse_dcf},
    {"implied_growth_model", reverse_dcf},
    {"implied_terminal_growth", reverse_dcf},
    {"implied_expectations", reverse_dcf},
    {"implied_expectations_analysis", reverse_dcf},
    {"reverse_ddm", reverse_ddm},
    {"implied_cost_equity", reverse_ddm},
    {"implied_cost_of_equity", reverse_ddm},
    {"eva", eva},
    {"economic_profit", eva},
    {"economic_profit_model", eva},
    {"economic_value_added", eva},
    {"mva", mva},
    {"market_value_added", mva},
    {"fcff", fcff},
    {"fcff_dcf", fcff},
    {"sotp", sotp},
    {"sum_of_the_parts", sotp},
    {"liquidation_value", liquidation_value},
    {"liquidation_value_model", liquidation_value},
    {"liquidation_analysis", liquidation_value},
    {"replacement_cost", replacement_cost},
    {"replacement_cost_model", replacement_cost},
    {"replacement_value", replacement_cost},
    {"apv", apv},
    {"apv_model", apv},
    {"adjusted_present_value", apv},
    {"adjusted_present_value_model", apv},
    {"fcfe", fcfe},
    {"fcfe_dcf", fcfe},
    {"comparable", comparable},
    {"comparable_company_analysis", comparable},
    {"asset_based", asset_based},
    {"asset_based_valuation", asset_based},
    {"capitalized_earnings", capitalized_earnings},
    {"capitalized_earnings_model", capitalized_earnings},
    {"ev_multiples", ev_multiples},
    {"enterprise_value_multiples", ev_multiples},
    {"growth_adjusted_multiples", growth_adjusted_multiples},
    {"real_options", kRealOptions},
    {"real_options_valuation", kRealOptions},
    {"apv_real_options", kApvRealOptions},
    {"apv_with_real_options", kApvRealOptions},
};

constexpr ModuleTable kTable{"valuation", "equity valuation", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// The number of years in a valuation comes from the rows, as the count of flows does for fcff, and
// not from the horizon argument, which is ignored.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::valuation
