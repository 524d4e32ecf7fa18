// The Basel liquidity ratios: high-quality liquid assets over net cash
// outflows, and available over required stable funding. Compliance is the
// ratio's own test (at least 100 %), so a reported ratio of 1.2 is compliant
// whatever the size of the balance sheet; no outflows or no required funding
// report a ratio of 0 and count as compliant.
#include "models/banking/banking_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::banking {

ModelResult liquidity_coverage_ratio(DataRows rows) {
    const double hqla = param_f64(rows, "hqla", 500.0);
    const double outflows = param_f64(rows, "net_outflows", 400.0);
    return ModelOutput{
        {"model", "lcr"}, {"lcr", num(guarded_quotient(hqla, outflows))}, {"compliant", hqla >= outflows}};
}

ModelResult net_stable_funding_ratio(DataRows rows) {
    const double available = param_f64(rows, "available_stable_funding", 8000.0);
    const double required = param_f64(rows, "required_stable_funding", 7000.0);
    return ModelOutput{
        {"model", "nsfr"}, {"nsfr", num(guarded_quotient(available, required))}, {"compliant", available >= required}};
}

}  // namespace vorak::models::banking
