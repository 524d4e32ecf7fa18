// Quotes of a market maker: the execution and market-making names echo the
// quoted spread and the inventory; the Avellaneda-Stoikov closed form gives
// the optimal spread and the inventory shift of the reservation price. No
// order book is simulated.
#include <cmath>

#include "models/runtime/readers.hpp"
#include "models/trading/trading_models.hpp"

namespace vorak::models::trading {

ModelResult market_making(DataRows rows) {
    return ModelOutput{{"model", "market_making"},
                       {"bid_ask_spread", num(param_f64(rows, "spread", 0.01))},
                       {"inventory", num(param_f64(rows, "inventory", 0.0))},
                       {"note", "Market making: earn spread while managing inventory risk"}};
}

ModelResult avellaneda_stoikov(DataRows rows) {
    const double gamma = param_f64(rows, "gamma", 0.1);
    const double sigma = param_f64(rows, "sigma", 0.02);
    const double horizon = param_f64(rows, "T", 1.0);
    const double inventory = param_f64(rows, "inventory", 0.0);
    // gamma sigma^2 T + (2 / gamma) ln(1 + gamma / k) with the order-arrival
    // intensity k fixed at 1; gamma 0 leaves the spread undefined (null).
    const double risk_term = horizon * (gamma * sigma * sigma);
    const double optimal_spread = (2.0 / gamma) * std::log1p(gamma) + risk_term;
    // Per unit of horizon: the penalty does not scale with T.
    const double inventory_penalty = gamma * inventory * sigma * sigma;
    return ModelOutput{{"model", "avellaneda_stoikov"},
                       {"reservation_price_adjustment", num(risk_term)},
                       {"optimal_spread", num(optimal_spread)},
                       {"inventory_penalty", num(inventory_penalty)}};
}

}  // namespace vorak::models::trading
