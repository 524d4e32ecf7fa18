// The names the banking module accepts, each with its implementation.
#include "models/banking/banking_models.hpp"
#include "models/runtime/registry.hpp"

// Routes many spellings of a balance-sheet question to a small set of closed-form functions, or to
// one constant note where client behaviour would have to be estimated. The name given to dispatch
// is looked up in kTable by dispatch_table, and module_table exposes the same table. All of it is
// fixed at compile time, so calls leave nothing behind and may come in any order.
VORAK_DECLARE_MODULE(banking)

namespace vorak::models::banking {

namespace {

// Behavioural balance-sheet models need data on client behaviour.
constexpr FixedAnswer kBehavioralNote = note("behavioral_model", "Requires behavioral data for estimation");

// Aliases differ only in name: the functions take the rows alone, so raroc, icaap and roe all
// return the same three ratios, labelled capital_models. That label is not itself an entry, so it
// cannot serve as the name of a new request found in this list. Short forms and _models forms are
// separate entries, and a new spelling needs its own line.
constexpr ModelEntry kEntries[] = {
    {"cash_flow_mismatch", cf_mismatch},
    {"cash_flow_mismatch_models", cf_mismatch},
    {"cf_mismatch", cf_mismatch},
    {"liquidity_gap", cf_mismatch},
    {"liquidity_gap_models", cf_mismatch},
    {"deposit_beta", deposit_beta},
    {"deposit_beta_models", deposit_beta},
    {"gap_analysis", repricing_gap},
    {"gap_analysis_models", repricing_gap},
    {"repricing_gap", repricing_gap},
    {"repricing_gap_models", repricing_gap},
    {"economic_value_of_equity", eve},
    {"eve", eve},
    {"eve_models", eve},
    {"interest_rate_risk_in_banking_book", eve},
    {"irrbb", eve},
    {"capital_allocation", capital_ratios},
    {"capital_allocation_models", capital_ratios},
    {"ccar", capital_ratios},
    {"ccar_models", capital_ratios},
    {"economic_capital", capital_ratios},
    {"economic_capital_models", capital_ratios},
    {"icaap", capital_ratios},
    {"icaap_models", capital_ratios},
    {"ilarp", capital_ratios},
    {"ilarp_models", capital_ratios},
    {"ilwap", capital_ratios},
    {"ilwap_models", capital_ratios},
    {"raroc", capital_ratios},
    {"roe", capital_ratios},
    {"roe_model", capital_ratios},
    {"rorac", capital_ratios},
    {"stress_capital", capital_ratios},
    {"stress_capital_models", capital_ratios},
    {"duration_equity", duration_of_equity},
    {"duration_of_equity", duration_of_equity},
    {"net_interest_income", net_interest_income},
    {"nii", net_interest_income},
    {"nii_models", net_interest_income},
    {"ftp", funds_transfer_pricing},
    {"ftp_models", funds_transfer_pricing},
    {"funds_transfer_pricing", funds_transfer_pricing},
    {"funds_transfer_pricing_models", funds_transfer_pricing},
    {"liquidity_transfer_pricing", funds_transfer_pricing},
    {"ltp", funds_transfer_pricing},
    {"lcr", liquidity_coverage_ratio},
    {"liquidity_coverage_ratio", liquidity_coverage_ratio},
    {"liquidity_coverage_ratio_models", liquidity_coverage_ratio},
    {"net_stable_funding_ratio", net_stable_funding_ratio},
    {"net_stable_funding_ratio_models", net_stable_funding_ratio},
    {"nsfr", net_stable_funding_ratio},
    {"alm", balance_sheet_summary},
    {"asset_liability_management", balance_sheet_summary},
    {"asset_liability_management_models", balance_sheet_summary},
    {"behavioral_balance_sheet", kBehavioralNote},
    {"behavioral_balance_sheet_models", kBehavioralNote},
    {"behavioral_bs", kBehavioralNote},
    {"deposit_decay", kBehavioralNote},
    {"deposit_decay_models", kBehavioralNote},
    {"early_withdrawal", kBehavioralNote},
    {"early_withdrawal_models", kBehavioralNote},
    {"prepayment", kBehavioralNote},
    {"prepayment_models", kBehavioralNote},
};

// Takes kEntries, which therefore has to be defined first; the two strings beside it name the
// module.
constexpr ModuleTable kTable{"banking", "banking/ALM", kEntries};

}  // namespace

// Returns the constant itself, not a copy, so a caller may keep the reference for the whole run.
const ModuleTable& module_table() { return kTable; }

// Neither the task nor the horizon reaches a model: the banking figures describe one balance sheet
// and not a path over time.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::banking
