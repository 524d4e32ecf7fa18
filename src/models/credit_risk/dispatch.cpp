// The names the credit_risk module accepts, each with its implementation.
#include "models/credit_risk/credit_risk_models.hpp"
#include "models/runtime/registry.hpp"

// Maps credit-risk model names to their answers, which come in two kinds: functions that compute
// figures from the rows, and constant notes that hold only text. Both kinds sit side by side in
// kEntries, which kTable wraps and dispatch passes to dispatch_table with the name and the rows.
// Many names are aliases of one closed form, so asking for a more specific model does not select a
// more specific formula: "black_cox" and "kmv_credit" both run merton_structural. Nothing here
// changes after compilation, so calls do not affect one another.
VORAK_DECLARE_MODULE(credit_risk)

namespace vorak::models::credit_risk {

namespace {

// Descriptive answers: what the real model would need or what it captures.
constexpr FixedAnswer kCounterpartyNote =
    note("counterparty_risk", "Counterparty risk requires bilateral exposure and credit data");
// Fixed when compiled, so the rows have no part in it: even a request whose data holds a
// transition matrix gets this same text. The credit rating and transition matrix names share it
// with the migration ones.
constexpr FixedAnswer kMigrationNote = note("credit_migration", "Credit migration requires transition matrix input");
// Serves two spellings, with and without underscores, and computes no portfolio figure; the
// numeric portfolio models are separate entries such as "creditrisk_plus" and "merton_portfolio".
constexpr FixedAnswer kPortfolioViewNote = note("creditportfolioview", "CreditPortfolioView: macro-linked credit model");
// The right-way names point to this note too, so a change to its wording alters the answer for
// both directions of the risk.
constexpr FixedAnswer kWrongWayNote =
    note("wrong_way_risk", "Wrong-way risk: exposure increases when counterparty credit quality deteriorates");

// The valuation module, earlier in the chain, also accepts "mva": once it is
// built it answers that name, and this entry is reached only through this
// module's own dispatcher.
constexpr ModelEntry kEntries[] = {
    {"reduced_form", reduced_form},
    {"reduced_form_credit_models", reduced_form},
    {"intensity", reduced_form},
    {"intensity_models", reduced_form},
    {"hazard_rate", reduced_form},
    {"hazard_rate_models", reduced_form},
    {"jarrow_turnbull", reduced_form},
    {"jarrow_turnbull_model", reduced_form},
    {"duffie_singleton", reduced_form},
    {"duffie_singleton_model", reduced_form},
    {"lando", reduced_form},
    {"lando_model", reduced_form},
    {"davis_lischka", reduced_form},
    {"hull_white_credit", reduced_form},
    {"hw_credit", reduced_form},
    {"merton", merton_structural},
    {"merton_model", merton_structural},
    {"merton_credit", merton_structural},
    {"kmv_credit", merton_structural},
    {"black_cox", merton_structural},
    {"geske_credit", merton_structural},
    {"geske_credit_model", merton_structural},
    {"longstaff_schwartz_credit", merton_structural},
    {"ls_credit", merton_structural},
    {"creditgrades", merton_structural},
    {"credit_grades", merton_structural},
    {"structural_credit", merton_structural},
    {"structural_credit_risk_models", merton_structural},
    {"pd", merton_structural},
    {"pd_model", merton_structural},
    {"pd_models", merton_structural},
    {"probability_of_default", merton_structural},
    {"probability_of_default_term_structure", merton_structural},
    {"credit_metrics", creditmetrics},
    {"creditmetrics", creditmetrics},
    {"el", expected_loss},
    {"expected_loss", expected_loss},
    {"expected_loss_models", expected_loss},
    {"ul", unexpected_loss},
    {"unexpected_loss", unexpected_loss},
    {"unexpected_loss_models", unexpected_loss},
    {"ead", ead},
    {"ead_models", ead},
    {"exposure_at_default", ead},
    {"lgd", lgd},
    {"lgd_models", lgd},
    {"loss_given_default", lgd},
    {"credit_risk_plus", creditrisk_plus},
    {"creditrisk_plus", creditrisk_plus},
    {"creditrisk+", creditrisk_plus},
    {"merton_portfolio", merton_portfolio},
    {"gaussian_copula_credit", gaussian_copula_credit},
    {"gaussian_copula_credit_model", gaussian_copula_credit},
    {"one_factor_gaussian_copula", gaussian_copula_credit},
    {"1f_gcp", gaussian_copula_credit},
    {"multi_factor_credit", gaussian_copula_credit},
    {"multi_factor_credit_models", gaussian_copula_credit},
    {"cdo", gaussian_copula_credit},
    {"cdo_pricing", gaussian_copula_credit},
    {"cdo_pricing_models", gaussian_copula_credit},
    {"t_copula_credit", t_copula_credit},
    {"t-copula_credit_model", t_copula_credit},
    {"ee", exposure_profile},
    {"ee_models", exposure_profile},
    {"expected_exposure", exposure_profile},
    {"epe", exposure_profile},
    {"epe_models", exposure_profile},
    {"expected_positive_exposure", exposure_profile},
    {"pfe", exposure_profile},
    {"pfe_models", exposure_profile},
    {"potential_future_exposure", exposure_profile},
    {"cds", credit_default_swap},
    {"cds_pricing", credit_default_swap},
    {"cds_pricing_models", credit_default_swap},
    {"cds_hazard_curve", credit_default_swap},
    {"cds_hazard_curve_models", credit_default_swap},
    {"xva", valuation_adjustments},
    {"xva_framework", valuation_adjustments},
    {"credit_valuation_adjustment", valuation_adjustments},
    {"cva", valuation_adjustments},
    {"cva_models", valuation_adjustments},
    {"dva", valuation_adjustments},
    {"dva_models", valuation_adjustments},
    {"fva", valuation_adjustments},
    {"fva_models", valuation_adjustments},
    {"mva", valuation_adjustments},
    {"mva_models", valuation_adjustments},
    {"kva", valuation_adjustments},
    {"kva_models", valuation_adjustments},
    {"simm", initial_margin},
    {"initial_margin", initial_margin},
    {"initial_margin_models", initial_margin},
    {"imm_models", initial_margin},
    {"recovery", recovery},
    {"recovery_models", recovery},
    {"recovery_rate", recovery},
    {"recovery_rate_models", recovery},
    {"recovery_of_par", recovery},
    {"recovery_of_market_value", recovery},
    {"recovery_of_treasury", recovery},
    {"counterparty_risk", kCounterpartyNote},
    {"counterparty_risk_models", kCounterpartyNote},
    {"collateral", kCounterpartyNote},
    {"collateral_models", kCounterpartyNote},
    {"netting", kCounterpartyNote},
    {"netting_models", kCounterpartyNote},
    {"credit_migration", kMigrationNote},
    {"credit_migration_models", kMigrationNote},
    {"credit_rating", kMigrationNote},
    {"credit_rating_models", kMigrationNote},
    {"transition_matrix", kMigrationNote},
    {"transition_matrix_models", kMigrationNote},
    {"credit_portfolio_view", kPortfolioViewNote},
    {"creditportfolioview", kPortfolioViewNote},
    {"wrong_way_risk", kWrongWayNote},
    {"wrong_way_risk_models", kWrongWayNote},
    {"right_way_risk", kWrongWayNote},
    {"right_way_risk_models", kWrongWayNote},
};

// The first string is the module's identifier, written as in the namespace and the macro argument;
// the second is the same name in plain words. The table takes functions and notes alike, so
// turning a note into a computed model means changing its entries in kEntries and nothing in this
// line or in dispatch.
constexpr ModuleTable kTable{"credit_risk", "credit risk", kEntries};

}  // namespace

// Hands out the one constant table by reference, valid for the whole run. It is initialised at
// compile time, so code that runs during start-up in another source file can already read it.
const ModuleTable& module_table() { return kTable; }

// Neither the task nor the horizon reaches a model. A maturity has to come in through the rows
// instead, as the key "t" that reduced_form and credit_default_swap read.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // An alias can name one figure and still bring the whole set: "cva" and "kva" both run
    // valuation_adjustments. With an expected exposure of 600000, a pd of 0.05, an lgd of 0.45 and
    // a funding spread of 0.01, either name gives cva 6750, dva 675, fva 3000, mva 900 and kva
    // 1350.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::credit_risk
