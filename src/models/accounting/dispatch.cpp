// The names the accounting module accepts, each with its implementation.
#include "models/accounting/accounting_models.hpp"
#include "models/runtime/registry.hpp"

// Maps the model names of the accounting module to the code that answers them. A request enters
// through dispatch, which passes the name and the rows to dispatch_table along with kTable; an
// entry holds either a function taking the rows or a fixed answer. Many names share one function,
// and that function receives the rows but not the name asked, so aliases cannot differ in their
// calculation. The table is constant, so calls change no state here.
VORAK_DECLARE_MODULE(accounting)

namespace vorak::models::accounting {

namespace {

// Takes the place of a function in the table: both fraud-detection names share this constant,
// built at compile time, so no figure from the rows can enter it.
constexpr FixedAnswer kFraudDetection =
    note("fraud_detection", "Fraud detection requires trained ML model with transaction data");

// The regression-based accrual models, value added, residual income and
// bankruptcy names all answer the one accruals measure of sloan_accruals.
constexpr ModelEntry kEntries[] = {
    {"dechow_f", piotroski_f_score},
    {"piotroski_f", piotroski_f_score},
    {"quality_score", piotroski_f_score},
    {"dechow_f_score", piotroski_f_score},
    {"quality_scoring", piotroski_f_score},
    {"piotroski_fscore", piotroski_f_score},
    {"piotroski_f_score", piotroski_f_score},
    {"quality_scoring_models", piotroski_f_score},
    {"piotroski_value_quality", piotroski_f_score},
    {"wc_analysis", working_capital},
    {"solvency_ratio", working_capital},
    {"liquidity_ratio", working_capital},
    {"operating_cycle", working_capital},
    {"efficiency_ratio", working_capital},
    {"solvency_ratio_models", working_capital},
    {"working_capital_models", working_capital},
    {"operating_cycle_models", working_capital},
    {"liquidity_ratio_models", working_capital},
    {"efficiency_ratio_models", working_capital},
    {"growth_models", growth_models},
    {"growth_analysis", growth_models},
    {"jones", sloan_accruals},
    {"kothari", sloan_accruals},
    {"eq_models", sloan_accruals},
    {"eva_model", sloan_accruals},
    {"jones_model", sloan_accruals},
    {"dechow_dichev", sloan_accruals},
    {"jones_accrual", sloan_accruals},
    {"kothari_model", sloan_accruals},
    {"modified_jones", sloan_accruals},
    {"sloan_accruals", sloan_accruals},
    {"accrual_quality", sloan_accruals},
    {"residual_income", sloan_accruals},
    {"earnings_quality", sloan_accruals},
    {"cash_flow_quality", sloan_accruals},
    {"dechow_dichev_model", sloan_accruals},
    {"jones_accrual_model", sloan_accruals},
    {"performance_matched", sloan_accruals},
    {"revenue_recognition", sloan_accruals},
    {"economic_value_added", sloan_accruals},
    {"modified_jones_model", sloan_accruals},
    {"sloan_accruals_model", sloan_accruals},
    {"bankruptcy_prediction", sloan_accruals},
    {"accrual_quality_models", sloan_accruals},
    {"earnings_quality_models", sloan_accruals},
    {"cash_flow_quality_models", sloan_accruals},
    {"residual_income_model_acc", sloan_accruals},
    {"economic_value_added_model", sloan_accruals},
    {"revenue_recognition_models", sloan_accruals},
    {"performance_matched_accruals", sloan_accruals},
    {"bankruptcy_prediction_models_acc", sloan_accruals},
    {"extended_dupont", extended_dupont},
    {"dupont", dupont},
    {"ratio_analysis", dupont},
    {"dupont_analysis", dupont},
    {"financial_ratio", dupont},
    {"roe_decomposition", dupont},
    {"profitability_ratio", dupont},
    {"margin_decomposition", dupont},
    {"financial_ratio_models", dupont},
    {"profitability_ratio_models", dupont},
    {"beneish_m", beneish_m_score},
    {"beneish_mscore", beneish_m_score},
    {"beneish_m_score", beneish_m_score},
    {"beneish_earnings_manipulation", beneish_m_score},
    {"ccc", cash_conversion_cycle},
    {"cash_conversion", cash_conversion_cycle},
    {"cash_conversion_cycle", cash_conversion_cycle},
    {"roic_tree", roic_tree},
    {"roic_tree_models", roic_tree},
    {"roic_decomposition", roic_tree},
    {"fraud_detection", kFraudDetection},
    {"fraud_detection_models_acc", kFraudDetection},
};

// A new alias needs only a row in kEntries, since module_table and dispatch both use this one
// object.
constexpr ModuleTable kTable{"accounting", "accounting/fundamental analysis", kEntries};

}  // namespace

// The table has static storage, so the returned reference stays valid for the whole run.
const ModuleTable& module_table() { return kTable; }

// The task and the horizon are unnamed because they play no part in the choice. For example, jones
// leads to sloan_accruals, which for net_income 30 and cfo 35 gives accruals of -5 and a ratio of
// -5 / 30, about -0.167.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::accounting
