// Book-value roll-forwards (clean and dirty surplus) and the cash backing of
// earnings. Identities only: nothing is discounted here.
#include "models/accounting_valuation/accounting_valuation_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::accounting_valuation {

// Rolls book value forward by earnings less dividends, with or without other comprehensive income,
// and sets operating cash against earnings. The three functions are independent, and the figures
// they read default to 0.
ModelResult clean_surplus(DataRows rows) {
    const double ending = param_f64(rows, "beginning_book_value", 0.0) + param_f64(rows, "earnings", 0.0) -
                          param_f64(rows, "dividends", 0.0);
    return ModelOutput{{"model", "clean_surplus"}, {"ending_book_value", num(ending)}, {"implied_ending_bv", num(ending)}};
}

ModelResult dirty_surplus(DataRows rows) {
    const double oci = param_f64(rows, "other_comprehensive_income", 0.0);
    // Opening book 100, earnings 20, oci 5 and dividends 8 end at 117; clean_surplus would give
    // 112.
    const double ending = param_f64(rows, "beginning_book_value", 0.0) + param_f64(rows, "earnings", 0.0) + oci -
                          param_f64(rows, "dividends", 0.0);
    return ModelOutput{{"model", "dirty_surplus"}, {"ending_book_value", num(ending)}, {"oci_impact", num(oci)}};
}

ModelResult earnings_quality(DataRows rows) {
    const double earnings = param_f64(rows, "earnings", 0.0);
    const double cash = param_f64(rows, "cash_from_operations", 0.0);
    // Zero earnings score 0 instead of dividing. Earnings 100 with cash 90 score 0.9, above the
    // strict 0.8 limit, and leave accruals of 10.
    const double score = earnings != 0.0 ? cash / earnings : 0.0;
    return ModelOutput{{"model", "earnings_quality"},
                       {"accruals", num(earnings - cash)},
                       {"quality_score", num(score)},
                       {"high_quality", score > 0.8}};
}

}  // namespace vorak::models::accounting_valuation
