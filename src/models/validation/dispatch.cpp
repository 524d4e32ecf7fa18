// The names the validation module accepts, each with its implementation.
// Names of tests the module does not compute run the computation or the note
// given here; the answer's "model" says which ran.
#include "models/runtime/registry.hpp"
#include "models/validation/validation_models.hpp"

// Routes a validation name to one of three kinds of target held in the same table: a function that
// computes a statistic from the rows, a function that checks for a usable close series and then
// gives a note, or a constant note built at compile time. The kinds differ in what they ask of a
// request, so moving a name between them changes which inputs are refused as well as the answer.
// dispatch runs the lookup and module_table exposes the same table.
VORAK_DECLARE_MODULE(validation)

namespace vorak::models::validation {

namespace {

// Shared by names as unlike as granger, johansen, chow and cusum, so no single model name is set
// here; kCrossValidation, kKpss and kEnsemble fix theirs. The text is a constant and cannot depend
// on the rows. The unit-root names that do compute are adf and adf_test, which go to a function
// instead.
constexpr FixedAnswer kStationarity = note({}, "Stationarity test requires time series data");
// lr_test and likelihood_ratio end here although the module does compute one likelihood ratio:
// that one is Kupiec's, specific to VaR breaches, and is reached by the kupiec, christoffersen and
// berkowitz names.
constexpr FixedAnswer kHypothesisTests =
    note({}, "Hypothesis tests require null hypothesis specification and sufficient data");
// The purged, embargoed, nested and walk-forward names all answer as cross_validation, so the
// variant asked for does not show in the model name set here.
constexpr FixedAnswer kCrossValidation = note("cross_validation", "Cross-validation requires model training framework");
constexpr FixedAnswer kKpss = note("kpss", "KPSS requires critical values for interpretation");
// psi_drift gets this note, whereas psi and psi_test compute the index from the lists original and
// new. The two prefixes look alike but lead to different kinds of answer.
constexpr FixedAnswer kDrift = note({}, "Drift test requires distribution data");
constexpr FixedAnswer kEnsemble = note("ensemble_validation", "Ensemble validation requires multiple model predictions");

// The group decides the inputs. The backtesting and kupiec_test names need closes that yield
// returns; the basel names get a tolerance check, not zones: at 0.99 confidence, 4 breaches in 250
// returns give a rate of 0.016, within 0.02 of 0.01, and pass, while 8 give 0.032 and do not. The
// diebold_mariano names, hansen_spa, mcs and white_rc among them, need errors_1 and errors_2 and
// compare just those two. Close spellings part ways: white_test is a residual note, white_rc a
// comparison, hansen_test a fixed note.
constexpr ModelEntry kEntries[] = {
    {"backtest", backtesting},
    {"backtest_models", backtesting},
    {"backtesting", backtesting},
    {"basel_traffic", backtesting},
    {"basel_traffic_light", backtesting},
    {"basel_traffic_light_test", backtesting},
    {"berkowitz", kupiec_test},
    {"berkowitz_test", kupiec_test},
    {"berkowitz_test_models", kupiec_test},
    {"christoffersen", kupiec_test},
    {"christoffersen_test", kupiec_test},
    {"christoffersen_test_models", kupiec_test},
    {"kupiec", kupiec_test},
    {"kupiec_test", kupiec_test},
    {"diebold_mariano", diebold_mariano},
    {"diebold_mariano_test", diebold_mariano},
    {"diebold_mariano_test_models", diebold_mariano},
    {"dm_test", diebold_mariano},
    {"hansen_spa", diebold_mariano},
    {"hansen_spa_test", diebold_mariano},
    {"hansen_spa_test_models", diebold_mariano},
    {"mcs", diebold_mariano},
    {"model_confidence_set", diebold_mariano},
    {"model_confidence_set_models", diebold_mariano},
    {"white_rc", diebold_mariano},
    {"white_reality_check", diebold_mariano},
    {"white_reality_check_models", diebold_mariano},
    {"ks_test", ks_test},
    {"ks_test_models", ks_test},
    {"population_stability", population_stability},
    {"population_stability_index", population_stability},
    {"psi", population_stability},
    {"psi_test", population_stability},
    {"adf", adf_test},
    {"adf_test", adf_test},
    {"breusch_godfrey", residual_note},
    {"breusch_godfrey_test", residual_note},
    {"breusch_godfrey_test_models", residual_note},
    {"breusch_pagan", residual_note},
    {"breusch_pagan_test", residual_note},
    {"breusch_pagan_test_models", residual_note},
    {"durbin_watson", residual_note},
    {"durbin_watson_test", residual_note},
    {"durbin_watson_test_models", residual_note},
    {"jarque_bera", jarque_bera},
    {"jarque_bera_test", jarque_bera},
    {"ljung_box", ljung_box},
    {"ljung_box_test", ljung_box},
    {"ljung_box_test_models", ljung_box},
    {"white_test", residual_note},
    {"white_test_models", residual_note},
    {"lime", lime_note},
    {"lime_explainability", lime_note},
    {"partial_dependence", partial_dependence_note},
    {"partial_dependence_plots", partial_dependence_note},
    {"permutation_importance", permutation_importance_note},
    {"permutation_importance_models", permutation_importance_note},
    {"shap", shap_note},
    {"shap_values", shap_note},
    {"bai_perron", kStationarity},
    {"chow", kStationarity},
    {"chow_test", kStationarity},
    {"chow_test_models", kStationarity},
    {"cusum", kStationarity},
    {"cusum_test", kStationarity},
    {"cusumsq", kStationarity},
    {"cusumsq_test", kStationarity},
    {"engle_granger", kStationarity},
    {"engle_granger_cointegration", kStationarity},
    {"granger", kStationarity},
    {"granger_causality", kStationarity},
    {"granger_causality_test", kStationarity},
    {"granger_test", kStationarity},
    {"hansen_stability", kStationarity},
    {"hansen_stability_test", kStationarity},
    {"hansen_test", kStationarity},
    {"johansen", kStationarity},
    {"johansen_cointegration", kStationarity},
    {"phillips_perron", kStationarity},
    {"pp_test", kStationarity},
    {"quandt_andrews", kStationarity},
    {"structural_break", kStationarity},
    {"structural_break_tests", kStationarity},
    {"zivot_andrews", kStationarity},
    {"likelihood_ratio", kHypothesisTests},
    {"likelihood_ratio_test", kHypothesisTests},
    {"likelihood_ratio_tests", kHypothesisTests},
    {"lm_test", kHypothesisTests},
    {"lm_test_models", kHypothesisTests},
    {"lr_test", kHypothesisTests},
    {"wald_test", kHypothesisTests},
    {"wald_test_models", kHypothesisTests},
    {"cross_validation", kCrossValidation},
    {"cross_validation_models", kCrossValidation},
    {"cv", kCrossValidation},
    {"embargoed_cross_validation", kCrossValidation},
    {"embargoed_cv", kCrossValidation},
    {"nested_cross_validation", kCrossValidation},
    {"nested_cv", kCrossValidation},
    {"purged_k_fold_cross_validation", kCrossValidation},
    {"purged_kfold", kCrossValidation},
    {"walk_forward", kCrossValidation},
    {"walk_forward_validation", kCrossValidation},
    {"kpss", kKpss},
    {"kpss_test", kKpss},
    {"champion_challenger", kDrift},
    {"champion_challenger_models", kDrift},
    {"psi_drift", kDrift},
    {"psi_drift_models", kDrift},
    {"benchmark_models", kEnsemble},
    {"ensemble_model_validation", kEnsemble},
    {"ensemble_model_validation_models", kEnsemble},
    {"ensemble_validation", kEnsemble},
};

constexpr ModuleTable kTable{"validation", "model validation", kEntries};

}  // namespace

// kTable is local to this file, so code elsewhere reaches it through this reference, which stays
// valid for the life of the program.
const ModuleTable& module_table() { return kTable; }

// The horizon does not reach the tests; the lag count of ljung_box, for one, is a constant of its
// own file.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::validation
