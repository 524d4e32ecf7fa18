// Liquidity-pool arithmetic: the impermanent loss of a 50/50 constant-product
// position against holding, and the invariant and price of such a pool. No
// fees, no curve of a stable-swap or concentrated-liquidity pool.
#include <cmath>

#include "models/crypto/crypto_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::crypto {

ModelResult impermanent_loss(DataRows rows) {
    const double entry_price = param_f64(rows, "price_entry", 100.0);
    const double exit_price = param_f64(rows, "price_exit", 150.0);
    double loss = 0.0;
    double hold_return = 0.0;
    double net_impact = 0.0;
    // Without a positive entry price there is no price ratio to measure.
    if (entry_price > 0.0) {
        const double ratio = exit_price / entry_price;
        loss = 2.0 * std::sqrt(ratio) / (1.0 + ratio) - 1.0;
        hold_return = ratio - 1.0;
        net_impact = hold_return + loss;
    }
    return ModelOutput{{"model", "impermanent_loss"},
                       {"hold_return", num(hold_return)},
                       {"impermanent_loss", num(loss)},
                       {"net_impact", num(net_impact)}};
}

ModelResult amm_constant_product(DataRows rows) {
    const double reserve_a = param_f64(rows, "reserve_a", 1000.0);
    const double reserve_b = param_f64(rows, "reserve_b", 1000.0);
    const double price = reserve_b > 0.0 ? reserve_a / reserve_b : 0.0;
    return ModelOutput{{"model", "amm_constant_product"},
                       {"k", num(reserve_a * reserve_b)},
                       {"note", "x * y = k: Constant product AMM"},
                       {"price", num(price)}};
}

}  // namespace vorak::models::crypto
