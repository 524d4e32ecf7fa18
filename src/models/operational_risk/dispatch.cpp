// The names the operational_risk module accepts, each with its implementation.
#include "models/operational_risk/operational_risk_models.hpp"
#include "models/runtime/registry.hpp"

// Control passes from dispatch to dispatch_table, which gets kTable, the asked name and the rows;
// module_table hands out the same table. The rows of kEntries fall into three groups, one function
// per group, so choosing another alias within a group does not change the computation.
VORAK_DECLARE_MODULE(operational_risk)

namespace vorak::models::operational_risk {

namespace {

// The Monte Carlo, extreme-value, Bayesian and capital names all get the
// loss-distribution figures; each answer writes its canonical name.
constexpr ModelEntry kEntries[] = {
    {"lda", lda},
    {"mc_op", lda},
    {"evt_op", lda},
    {"bayesian_op", lda},
    {"freq_sev_op", lda},
    {"monte_carlo_op", lda},
    {"op_risk_capital", lda},
    {"extreme_value_op", lda},
    {"frequency_severity_op", lda},
    {"operational_risk_capital", lda},
    {"bayesian_operational_risk", lda},
    {"loss_distribution_approach", lda},
    {"frequency_severity_op_risk", lda},
    {"monte_carlo_operational_risk", lda},
    {"extreme_value_operational_risk", lda},
    {"operational_risk_capital_models", lda},
    {"bayesian_operational_risk_models", lda},
    {"monte_carlo_operational_risk_models", lda},
    {"extreme_value_operational_risk_models", lda},
    {"rcsa", scorecard},
    {"scorecard", scorecard},
    {"rcsa_models", scorecard},
    {"scorecard_op", scorecard},
    {"scorecard_models", scorecard},
    {"scenario_analysis_op", scorecard},
    {"scenario_analysis_op_risk", scorecard},
    {"risk_control_self_assessment", scorecard},
    {"risk_control_self_assessment_models", scorecard},
    {"kri", key_risk_indicator},
    {"kri_models", key_risk_indicator},
    {"key_risk_indicator", key_risk_indicator},
    {"key_risk_indicator_models", key_risk_indicator},
};

constexpr ModuleTable kTable{"operational_risk", "operational risk", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// Neither the task nor the horizon reaches the models, so a longer horizon does not scale a
// figure.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::operational_risk
