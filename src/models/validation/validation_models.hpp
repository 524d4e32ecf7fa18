#pragma once
// Models of the validation module: in-sample VaR backtests, forecast and
// distribution comparisons of two given lists, and residual, normality and
// unit-root tests of the close series. Names of tests the module does not
// compute select one of these or a fixed note (dispatch.cpp).

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::validation {

// backtests.cpp: breaches of the historical VaR of the same returns
ModelResult backtesting(DataRows rows);
ModelResult kupiec_test(DataRows rows);

// distribution_comparison.cpp: two lists, each an array in the first row or a column
ModelResult diebold_mariano(DataRows rows);
ModelResult ks_test(DataRows rows);
ModelResult population_stability(DataRows rows);

// series_tests.cpp: tests of the close series and the notes that need it
ModelResult ljung_box(DataRows rows);
ModelResult jarque_bera(DataRows rows);
// The note of a residual test that needs regression residuals, named as asked.
ModelResult residual_note(std::string_view asked, DataRows rows);
ModelResult adf_test(DataRows rows);
ModelResult shap_note(DataRows rows);
ModelResult lime_note(DataRows rows);
ModelResult partial_dependence_note(DataRows rows);
ModelResult permutation_importance_note(DataRows rows);

}  // namespace vorak::models::validation
