// Working capital, the current ratio and the cash conversion cycle. The cycle
// takes its three day counts as given; none is derived from statement figures.
#include "models/accounting/accounting_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::accounting {

ModelResult working_capital(DataRows rows) {
    const double current_assets = param_f64(rows, "current_assets", 350.0);
    const double current_liabilities = param_f64(rows, "current_liabilities", 200.0);
    return ModelOutput{{"model", "working_capital"},
                       {"working_capital", num(current_assets - current_liabilities)},
                       {"current_ratio", num(guarded_quotient(current_assets, current_liabilities))}};
}

ModelResult cash_conversion_cycle(DataRows rows) {
    const double dso = param_f64(rows, "dso", 45.0);
    const double dio = param_f64(rows, "dio", 30.0);
    const double dpo = param_f64(rows, "dpo", 40.0);
    return ModelOutput{{"model", "cash_conversion_cycle"}, {"ccc", num((dso + dio) - dpo)}};
}

}  // namespace vorak::models::accounting
