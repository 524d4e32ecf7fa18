// The names the credit_underwriting module accepts, each with its implementation.
#include "models/credit_underwriting/credit_underwriting_models.hpp"
#include "models/runtime/registry.hpp"

// Resolves a requested name to one of three calculations, so many aliases share one answer.
// dispatch passes the name and the data rows to dispatch_table along with kTable, and module_table
// hands out that same table. The chosen function receives the rows but not the name, so the
// "model" field of its answer is the function's own label: "ecl" and "pd_term_structure" both come
// back as "pd_lgd". The table is constant, so calls share no changing state.
VORAK_DECLARE_MODULE(credit_underwriting)

namespace vorak::models::credit_underwriting {

namespace {

// "pd_model", "pd_models", "ead_models", "lgd_models" and
// "probability_of_default_term_structure" are answered first by credit_risk,
// and "vintage" by pe_vc, earlier in the chain; these entries are reached only
// through this module's own dispatcher.
constexpr ModelEntry kEntries[] = {
    {"dt_credit", credit_scoring},
    {"gb_credit", credit_scoring},
    {"rf_credit", credit_scoring},
    {"survival_credit", credit_scoring},
    {"credit_scorecard", credit_scoring},
    {"credit_scorecards", credit_scoring},
    {"behavioral_scorecard", credit_scoring},
    {"collection_scorecard", credit_scoring},
    {"hazard_models_credit", credit_scoring},
    {"application_scorecard", credit_scoring},
    {"behavioral_scorecards", credit_scoring},
    {"collection_scorecards", credit_scoring},
    {"decision_trees_credit", credit_scoring},
    {"probit_credit_scoring", credit_scoring},
    {"application_scorecards", credit_scoring},
    {"survival_models_credit", credit_scoring},
    {"logistic_credit_scoring", credit_scoring},
    {"hazard_models_credit_models", credit_scoring},
    {"probit_credit_scoring_model", credit_scoring},
    {"decision_tree_credit_scoring", credit_scoring},
    {"random_forest_credit_scoring", credit_scoring},
    {"logistic_credit_scoring_model", credit_scoring},
    {"gradient_boosting_credit_scoring", credit_scoring},
    {"decision_tree_credit_scoring_model", credit_scoring},
    {"random_forest_credit_scoring_model", credit_scoring},
    {"gradient_boosting_credit_scoring_model", credit_scoring},
    {"ecl", pd_lgd},
    {"pit_pd", pd_lgd},
    {"ttc_pd", pd_lgd},
    {"pd_model", pd_lgd},
    {"ead_model", pd_lgd},
    {"lgd_model", pd_lgd},
    {"pd_models", pd_lgd},
    {"ead_models", pd_lgd},
    {"lgd_models", pd_lgd},
    {"lifetime_ecl", pd_lgd},
    {"pd_scorecard", pd_lgd},
    {"macro_overlay", pd_lgd},
    {"pd_scorecards", pd_lgd},
    {"point_in_time_pd", pd_lgd},
    {"pd_term_structure", pd_lgd},
    {"expected_credit_loss", pd_lgd},
    {"through_the_cycle_pd", pd_lgd},
    {"macroeconomic_overlay", pd_lgd},
    {"macroeconomic_overlay_models", pd_lgd},
    {"probability_of_default_term_structure", pd_lgd},
    {"vintage", portfolio_analysis},
    {"roll_rate", portfolio_analysis},
    {"cohort_analysis", portfolio_analysis},
    {"roll_rate_model", portfolio_analysis},
    {"roll_rate_models", portfolio_analysis},
    {"vintage_analysis", portfolio_analysis},
    {"cohort_analysis_model", portfolio_analysis},
    {"vintage_analysis_model", portfolio_analysis},
    {"transition_matrix_model", portfolio_analysis},
    {"transition_matrix_credit", portfolio_analysis},
    {"transition_matrix_credit_models", portfolio_analysis},
};

// Built at compile time, so it is ready even for code that runs during static initialisation. The
// array takes its length from its rows, so a new alias needs no count updated here.
constexpr ModuleTable kTable{"credit_underwriting", "credit underwriting", kEntries};

}  // namespace

// kTable has internal linkage, so other source files reach it through this reference, which stays
// valid for the whole program run.
const ModuleTable& module_table() { return kTable; }

// The task and the horizon are accepted but ignored, so "lifetime_ecl" gives the same loss for a
// horizon of 1 or 30. A model that needs either one cannot be added as a plain row, because the
// functions in the table take the rows alone.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // With the default inputs, "lifetime_ecl" reaches pd_lgd and yields an expected loss of 0.05 *
    // 0.45 * 1000000 = 22500.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::credit_underwriting
