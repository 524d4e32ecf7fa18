// Token valuation ratios from market data a request carries: network value to
// daily volume (NVT) and a Metcalfe value of the active addresses. Realised
// cap, MVRV, stock-to-flow and TVL would need on-chain data and get these.
#include "models/crypto/crypto_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::crypto {

namespace {

// Value per squared active address of the Metcalfe estimate.
constexpr double kMetcalfeValuePerLink = 0.0001;

}  // namespace

ModelResult token_valuation(DataRows rows) {
    const double market_cap = param_f64(rows, "market_cap", 1e9);
    const double volume = param_f64(rows, "daily_volume", 5e7);
    const double addresses = param_f64(rows, "active_addresses", 1e5);
    const double nvt = volume > 0.0 ? market_cap / volume : 0.0;
    const double metcalfe = addresses > 0.0 ? addresses * addresses * kMetcalfeValuePerLink : 0.0;
    return ModelOutput{{"model", "token_valuation"},
                       {"market_cap", num(market_cap)},
                       {"metcalfe_value", num(metcalfe)},
                       {"nvt", num(nvt)},
                       {"nvt_signal", num(nvt)}};
}

}  // namespace vorak::models::crypto
