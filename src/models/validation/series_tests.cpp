// Tests of the close series: Ljung-Box (10 lags) and Jarque-Bera on its simple
// returns, the Dickey-Fuller t statistic of the closes (no lagged differences,
// no trend), and the notes of the residual and explainability names, which
// compute nothing but are given only for a usable close series.
#include <cstdint>

#include "models/runtime/fixed_answers.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/tests.hpp"
#include "models/validation/validation_models.hpp"

namespace vorak::models::validation {

namespace {

constexpr std::uint32_t kLjungBoxLags = 10;
// The 5 % points, as two-decimal table values.
constexpr double kJarqueBeraCritical = 5.99;
constexpr double kDickeyFullerCritical = -2.86;

// The note of an explainability name, given once the rows hold a close series
// (its values are not used, so a zero close is no fault).
ModelResult note_for_close_series(DataRows rows, std::string_view model, std::string_view text) {
    Expected<Series> closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    return note_answer(model, text);
}

}  // namespace

ModelResult ljung_box(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double q = ljung_box_statistic(*returns, kLjungBoxLags, return_term_scale(*returns));
    return ModelOutput{{"model", "ljung_box"},
                       {"df", std::uint64_t{kLjungBoxLags}},
                       {"p_value", num(1.0 - chi_square_cdf(q, kLjungBoxLags))},
                       {"q_statistic", num(q)}};
}

ModelResult jarque_bera(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double jb = jarque_bera_statistic(*returns, return_term_scale(*returns));
    return ModelOutput{{"model", "jarque_bera"}, {"normal", jb < kJarqueBeraCritical}, {"statistic", num(jb)}};
}

ModelResult residual_note(std::string_view asked, DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    return note_answer(asked, "Residual test requires regression residuals");
}

ModelResult adf_test(DataRows rows) {
    Expected<Series> closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    Expected<double> t = adf_t_statistic(*closes);
    if (!t) return t.failure();
    return ModelOutput{{"model", "adf_test"}, {"stationary", *t < kDickeyFullerCritical}, {"statistic", num(*t)}};
}

ModelResult shap_note(DataRows rows) {
    return note_for_close_series(rows, "shap", "SHAP values require trained model and feature matrix");
}

ModelResult lime_note(DataRows rows) {
    return note_for_close_series(rows, "lime", "LIME requires trained model for local explanations");
}

ModelResult partial_dependence_note(DataRows rows) {
    return note_for_close_series(rows, "partial_dependence", "PDP requires trained model with multiple features");
}

ModelResult permutation_importance_note(DataRows rows) {
    return note_for_close_series(rows, "permutation_importance", "Permutation importance requires trained model");
}

}  // namespace vorak::models::validation
