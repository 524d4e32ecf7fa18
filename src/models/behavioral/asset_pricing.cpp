// Behavioural asset-pricing answers: CAPM with a noise-trader premium, the
// belief implied by a return premium, and a safety-first split of wealth.
// Nothing is estimated: every input is a first-row parameter.
#include <algorithm>

#include "models/behavioral/behavioral_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::behavioral {

ModelResult behavioral_capm(DataRows rows) {
    const double market_return = param_f64(rows, "market_return", 0.1);
    const double risk_free_rate = param_f64(rows, "risk_free_rate", 0.03);
    const double beta = param_f64(rows, "beta", 1.0);
    const double noise_trader_premium = param_f64(rows, "noise_trader_premium", 0.02);
    // Summed in this order, the defaults give 0.12000000000000001.
    const double expected_return = beta * (market_return - risk_free_rate) + risk_free_rate + noise_trader_premium;
    return ModelOutput{{"expected_return", num(expected_return)},
                       {"model", "behavioral_capm"},
                       {"noise_trader_premium", num(noise_trader_premium)}};
}

ModelResult belief_based_asset_pricing(DataRows rows) {
    const double expected_return = param_f64(rows, "expected_return", 0.08);
    const double risk_free_rate = param_f64(rows, "risk_free_rate", 0.03);
    const double belief_premium = expected_return - risk_free_rate;
    // Both bounds are strict: a premium of exactly 0.06 or 0.03 is neutral.
    const char* implied_belief = belief_premium > 0.06   ? "optimistic"
                                 : belief_premium < 0.03 ? "pessimistic"
                                                         : "neutral";
    return ModelOutput{{"belief_premium", num(belief_premium)},
                       {"implied_belief", implied_belief},
                       {"model", "belief_based_asset_pricing"}};
}

ModelResult behavioral_portfolio_theory(DataRows rows) {
    const double aspiration = param_f64(rows, "aspiration", 100.0);
    const double current_wealth = param_f64(rows, "current_wealth", 80.0);
    const double safety_first_ratio = param_f64(rows, "safety_first_ratio", 0.9);
    // Without a positive aspiration there is no shortfall to guard against,
    // and wealth is split evenly.
    double safe_allocation = 0.5;
    if (aspiration > 0.0) {
        safe_allocation = std::clamp((aspiration - safety_first_ratio * current_wealth) / aspiration, 0.0, 1.0);
    }
    return ModelOutput{{"aspiration_level", num(aspiration)},
                       {"model", "behavioral_portfolio_theory"},
                       {"risky_allocation", num(1.0 - safe_allocation)},
                       {"safe_allocation", num(safe_allocation)}};
}

}  // namespace vorak::models::behavioral
