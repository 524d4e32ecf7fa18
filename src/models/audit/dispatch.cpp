// The names the audit module accepts, each with its implementation.
#include "models/audit/audit_models.hpp"
#include "models/runtime/registry.hpp"

// Maps each accepted spelling either to a function that works on the rows or to an answer fixed at
// compile time. A request enters through dispatch, which passes the name and the rows, together
// with kTable, to dispatch_table; module_table hands out that same table, so lookup and listing
// rest on one list. Everything here is constexpr data: no state changes between calls and no
// set-up call has to come first.
VORAK_DECLARE_MODULE(audit)

namespace vorak::models::audit {

namespace {

// Five names share this answer, so its label stays continuous_auditing even when ccm was asked.
constexpr FixedAnswer kContinuousAuditingNote =
    note("continuous_auditing", "Continuous auditing monitors transactions in real-time for anomalies");
// The vendor_risk names lead here too and get the related_party label.
constexpr FixedAnswer kRelatedPartyNote = note("related_party", "Requires transaction data for analysis");
// A note, where the isolation-forest and clustering names get the error of kTrainedFraudModel.
constexpr FixedAnswer kFraudDetectionNote =
    note("fraud_detection", "Fraud detection requires transaction-level data and trained models");
// Isolation forests and clustering need fitted models; the error names the name asked.
constexpr FixedAnswer kTrainedFraudModel = trained_model();

// benfords_law and outlier_detection receive only the rows and cannot tell which alias was used:
// forensic_benford comes back with model set to benfords_law, anomaly_detection with
// outlier_detection. A caller that matches answers to requests by that field has to allow for
// this.
constexpr ModelEntry kEntries[] = {
    {"benfords_law", benfords_law},
    {"benford_anomaly", benfords_law},
    {"forensic_benford", benfords_law},
    {"forensic_benford_models", benfords_law},
    {"benford_anomaly_detection", benfords_law},
    {"anomaly_detection", outlier_detection},
    {"outlier_detection", outlier_detection},
    {"anomaly_detection_audit", outlier_detection},
    {"cvs", audit_sampling},
    {"mus", audit_sampling},
    {"pps_sampling", audit_sampling},
    {"audit_sampling", audit_sampling},
    {"attribute_sampling", audit_sampling},
    {"stratified_sampling", audit_sampling},
    {"statistical_sampling", audit_sampling},
    {"audit_sampling_models", audit_sampling},
    {"monetary_unit_sampling", audit_sampling},
    {"classical_variables_sampling", audit_sampling},
    {"audit_risk", audit_risk},
    {"control_risk", audit_risk},
    {"inherent_risk", audit_risk},
    {"detection_risk", audit_risk},
    {"audit_risk_model", audit_risk},
    {"control_risk_models", audit_risk},
    {"inherent_risk_models", audit_risk},
    {"detection_risk_models", audit_risk},
    {"materiality", materiality},
    {"materiality_models", materiality},
    {"fraud_risk", fraud_risk},
    {"fraud_diamond", fraud_risk},
    {"fraud_pentagon", fraud_risk},
    {"fraud_triangle", fraud_risk},
    {"fraud_risk_models", fraud_risk},
    {"fraud_diamond_model", fraud_risk},
    {"fraud_pentagon_model", fraud_risk},
    {"fraud_triangle_model", fraud_risk},
    {"ccm", kContinuousAuditingNote},
    {"continuous_auditing", kContinuousAuditingNote},
    {"continuous_controls", kContinuousAuditingNote},
    {"continuous_auditing_models", kContinuousAuditingNote},
    {"continuous_controls_monitoring", kContinuousAuditingNote},
    {"vendor_risk", kRelatedPartyNote},
    {"related_party", kRelatedPartyNote},
    {"vendor_risk_models", kRelatedPartyNote},
    {"related_party_transaction", kRelatedPartyNote},
    {"related_party_transaction_models", kRelatedPartyNote},
    {"expense_fraud", kFraudDetectionNote},
    {"duplicate_payment", kFraudDetectionNote},
    {"procurement_fraud", kFraudDetectionNote},
    {"expense_fraud_models", kFraudDetectionNote},
    {"procurement_fraud_models", kFraudDetectionNote},
    {"duplicate_payment_detection", kFraudDetectionNote},
    {"kyc_risk", requires_aml_system_data},
    {"kyc_risk_models", requires_aml_system_data},
    {"sanctions_risk", requires_aml_system_data},
    {"sanctions_risk_models", requires_aml_system_data},
    {"transaction_scoring", requires_aml_system_data},
    {"transaction_scoring_models", requires_aml_system_data},
    {"aml_transaction_monitoring", requires_aml_system_data},
    {"aml_transaction_monitoring_models", requires_aml_system_data},
    {"if_fraud", kTrainedFraudModel},
    {"clustering_fraud", kTrainedFraudModel},
    {"isolation_forest_fraud", kTrainedFraudModel},
    {"clustering_fraud_detection", kTrainedFraudModel},
    {"isolation_forest_fraud_detection", kTrainedFraudModel},
};

// Has to follow kEntries, which it takes as its list; an entry added there needs no change here.
constexpr ModuleTable kTable{"audit", "audit/forensics", kEntries};

}  // namespace

// The reference stays valid for the whole run, because kTable has static storage and is
// initialised at compile time.
const ModuleTable& module_table() { return kTable; }

// The task and the horizon are dropped, so they cannot change an audit answer; only the name and
// the rows count.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::audit
