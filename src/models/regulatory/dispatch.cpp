// The names the regulatory module accepts, each with its implementation.
#include "models/regulatory/regulatory_models.hpp"
#include "models/runtime/registry.hpp"

// Routes each accepted regulatory name to one of three calculations: capital ratios,
// operational-risk capital or expected credit loss. A request enters through dispatch, which
// passes the constant table, the name and the rows to the table lookup, and module_table exposes
// that same table. The name picks the calculation but does not alter its formula or its defaults.
VORAK_DECLARE_MODULE(regulatory)

namespace vorak::models::regulatory {

namespace {

// Two kinds of function share this table. The capital-adequacy and credit-loss functions also take
// the name asked and write it under "model", so "basel_3" and "frtb" give the same figures for the
// same rows under different names. The operational-risk function takes only the rows, so "ama" is
// answered as "sma_operational_risk". A new alias needs just a line here, while a framework with
// its own formula needs its own function.
constexpr ModelEntry kEntries[] = {
    {"drc", capital_adequacy},
    {"frtb", capital_adequacy},
    {"nmrf", capital_adequacy},
    {"a_irb", capital_adequacy},
    {"f_irb", capital_adequacy},
    {"basel_1", capital_adequacy},
    {"basel_3", capital_adequacy},
    {"basel_4", capital_adequacy},
    {"basel_i", capital_adequacy},
    {"basel_ii", capital_adequacy},
    {"basel_iv", capital_adequacy},
    {"basel_3_1", capital_adequacy},
    {"basel_iii", capital_adequacy},
    {"es_capital", capital_adequacy},
    {"frtb_models", capital_adequacy},
    {"advanced_irb", capital_adequacy},
    {"basel_ii_irb", capital_adequacy},
    {"standardized", capital_adequacy},
    {"foundation_irb", capital_adequacy},
    {"basel_i_capital", capital_adequacy},
    {"basel_iv_models", capital_adequacy},
    {"basel_iii_capital", capital_adequacy},
    {"advanced_irb_models", capital_adequacy},
    {"basel_ii_irb_models", capital_adequacy},
    {"default_risk_charge", capital_adequacy},
    {"standardized_approach", capital_adequacy},
    {"basel_i_capital_models", capital_adequacy},
    {"basel_iii_capital_models", capital_adequacy},
    {"expected_shortfall_capital", capital_adequacy},
    {"non_modellable_risk_factors", capital_adequacy},
    {"non_modellable_risk_factors_models", capital_adequacy},
    {"ama", operational_risk_capital},
    {"sma", operational_risk_capital},
    {"op_risk_reg", operational_risk_capital},
    {"operational_risk_reg", operational_risk_capital},
    {"sma_operational_risk", operational_risk_capital},
    {"operational_risk_models_reg", operational_risk_capital},
    {"sma_operational_risk_models", operational_risk_capital},
    {"advanced_measurement_approach", operational_risk_capital},
    {"cecl", expected_credit_loss},
    {"ifrs9", expected_credit_loss},
    {"ccar_reg", expected_credit_loss},
    {"icaap_reg", expected_credit_loss},
    {"ilarp_reg", expected_credit_loss},
    {"ilwap_reg", expected_credit_loss},
    {"ifrs_9_ecl", expected_credit_loss},
    {"resolution", expected_credit_loss},
    {"cecl_models", expected_credit_loss},
    {"ccar_models_reg", expected_credit_loss},
    {"stress_test_reg", expected_credit_loss},
    {"icaap_models_reg", expected_credit_loss},
    {"ifrs9_ecl_models", expected_credit_loss},
    {"ilarp_models_reg", expected_credit_loss},
    {"ilwap_models_reg", expected_credit_loss},
    {"recovery_planning", expected_credit_loss},
    {"resolution_models", expected_credit_loss},
    {"reverse_stress_reg", expected_credit_loss},
    {"recovery_planning_models", expected_credit_loss},
    {"stress_testing_models_reg", expected_credit_loss},
    {"ifrs_9_expected_credit_loss", expected_credit_loss},
    {"reverse_stress_testing_models_reg", expected_credit_loss},
};

// Must follow kEntries, which its constant initialiser refers to.
constexpr ModuleTable kTable{"regulatory", "regulatory/capital", kEntries};

}  // namespace

// Returns a reference to a constant with static storage, so callers may keep it without copying
// the table.
const ModuleTable& module_table() { return kTable; }

// Task and horizon are ignored: these calculations depend on the rows, and on the name only for
// the choice of function and the echoed label.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::regulatory
