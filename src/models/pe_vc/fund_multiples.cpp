// A fund's multiples of paid-in capital: distributed, residual and total value.
// No dates or cash-flow series are read, so no IRR or J-curve is computed.
#include "models/pe_vc/pe_vc_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::pe_vc {

ModelResult pe_returns(DataRows rows) {
    const double invested = param_f64(rows, "invested", 1000.0);
    const double distributions = param_f64(rows, "distributions", 500.0);
    const double nav = param_f64(rows, "nav", 800.0);
    const double total = (distributions + nav) / invested;
    return ModelOutput{{"model", "pe_returns"},
                       {"dpi", num(distributions / invested)},
                       {"rvpi", num(nav / invested)},
                       {"moic", num(total)},
                       {"tvpi", num(total)}};
}

}  // namespace vorak::models::pe_vc
