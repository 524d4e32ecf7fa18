// The names the aml module accepts, each with its implementation.
#include "models/aml/aml_models.hpp"
#include "models/runtime/registry.hpp"

// Routes a requested name to one of three functions or two fixed notes, with many names sharing a
// target. dispatch hands the name and the rows to dispatch_table along with kTable, which wraps
// kEntries. module_table gives out that same table, so what callers inspect and what dispatch
// searches is one object. The tables are constants, so calls share no changing state here.
VORAK_DECLARE_MODULE(aml)

namespace vorak::models::aml {

namespace {

constexpr FixedAnswer kNetworkNote = note("network_aml", "AML network analysis requires transaction graph data");
// Screening needs sanctions, media and ownership lists; "ml_network" and
// "money_laundering_network" belong here, not to the network note.
constexpr FixedAnswer kScreeningNote = note("screening", "Requires external reference databases");

// A target takes one of three forms: a function of name and rows, a function of rows alone, or a
// fixed note. Only the first sees the spelling asked for: "customer_risk" reaches risk_scoring,
// which writes that name in its answer, while "anomaly_detection_aml" runs amount_anomalies, which
// answers with model "anomaly_aml".
constexpr ModelEntry kEntries[] = {
    {"ml_aml", transaction_monitoring},
    {"stat_aml", transaction_monitoring},
    {"tx_monitoring", transaction_monitoring},
    {"ml_aml_models", transaction_monitoring},
    {"rule_based_aml", transaction_monitoring},
    {"statistical_aml", transaction_monitoring},
    {"machine_learning_aml", transaction_monitoring},
    {"rule_based_aml_models", transaction_monitoring},
    {"statistical_aml_models", transaction_monitoring},
    {"transaction_monitoring", transaction_monitoring},
    {"machine_learning_aml_models", transaction_monitoring},
    {"transaction_monitoring_models", transaction_monitoring},
    {"structuring", risk_scoring},
    {"kyc_risk_aml", risk_scoring},
    {"customer_risk", risk_scoring},
    {"account_takeover", risk_scoring},
    {"transaction_risk", risk_scoring},
    {"fraud_detection_aml", risk_scoring},
    {"kyc_risk_aml_models", risk_scoring},
    {"customer_risk_scoring", risk_scoring},
    {"structuring_detection", risk_scoring},
    {"account_takeover_models", risk_scoring},
    {"transaction_risk_scoring", risk_scoring},
    {"fraud_detection_aml_models", risk_scoring},
    {"customer_risk_scoring_models", risk_scoring},
    {"structuring_detection_models", risk_scoring},
    {"transaction_risk_scoring_models", risk_scoring},
    {"anomaly_aml", amount_anomalies},
    {"anomaly_detection_aml", amount_anomalies},
    {"graph_aml", kNetworkNote},
    {"network_aml", kNetworkNote},
    {"graph_based_aml", kNetworkNote},
    {"network_analysis_aml", kNetworkNote},
    {"graph_based_aml_models", kNetworkNote},
    {"ml_network", kScreeningNote},
    {"adverse_media", kScreeningNote},
    {"entity_resolution", kScreeningNote},
    {"sanctions_screening", kScreeningNote},
    {"adverse_media_models", kScreeningNote},
    {"beneficial_ownership", kScreeningNote},
    {"entity_resolution_models", kScreeningNote},
    {"money_laundering_network", kScreeningNote},
    {"sanctions_screening_models", kScreeningNote},
    {"beneficial_ownership_models", kScreeningNote},
    {"money_laundering_network_models", kScreeningNote},
};

constexpr ModuleTable kTable{"aml", "AML/financial crime", kEntries};

}  // namespace

// The reference stays valid for the whole run, since kTable has static storage.
const ModuleTable& module_table() { return kTable; }

// Task and horizon are left unnamed because nothing here uses them: the route depends on the model
// name alone.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::aml
