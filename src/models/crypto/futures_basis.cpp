// The gap between a future or perpetual and its spot: the futures basis,
// annualised over a fixed 90-day tenor, and the perpetual premium annualised
// over 365 days as a funding rate. No funding schedule or expiry is read.
#include "models/crypto/crypto_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::crypto {

namespace {

constexpr double kDaysPerYear = 365.0;
// The basis is quoted for a quarterly contract.
constexpr double kBasisTenorDays = 90.0;

}  // namespace

ModelResult basis(DataRows rows) {
    const double spot = param_f64(rows, "spot", 100.0);
    const double futures = param_f64(rows, "futures", 103.0);
    const double gap = futures - spot;
    const double pct = spot > 0.0 ? gap / spot : 0.0;
    const double annualized = spot > 0.0 ? pct * kDaysPerYear / kBasisTenorDays : 0.0;
    return ModelOutput{{"model", "basis"},
                       {"annualized", num(annualized)},
                       {"basis", num(gap)},
                       {"basis_pct", num(pct)}};
}

ModelResult funding_rate(DataRows rows) {
    const double spot = param_f64(rows, "spot", 100.0);
    const double perpetual = param_f64(rows, "perpetual", 100.5);
    const double rate = spot > 0.0 ? (perpetual / spot - 1.0) * kDaysPerYear : 0.0;
    // Both keys carry the one annualised premium.
    return ModelOutput{{"model", "funding_rate"}, {"annualized", num(rate)}, {"funding_rate", num(rate)}};
}

}  // namespace vorak::models::crypto
