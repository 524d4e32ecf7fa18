#pragma once
// Models of the behavioral module: closed-form readings of one bias or one
// behavioural pricing rule from a few first-row numbers, numbered positions or
// a return series. Nothing is fitted.

#include "models/runtime/result.hpp"

namespace vorak::models::behavioral {

// asset_pricing.cpp
ModelResult behavioral_capm(DataRows rows);
ModelResult belief_based_asset_pricing(DataRows rows);
ModelResult behavioral_portfolio_theory(DataRows rows);

// prospect_theory.cpp
ModelResult prospect_theory(DataRows rows);

// accounts_and_positions.cpp
ModelResult mental_accounting(DataRows rows);
ModelResult disposition_effect(DataRows rows);

// judgement_biases.cpp
ModelResult overconfidence(DataRows rows);
ModelResult representativeness(DataRows rows);
ModelResult anchoring(DataRows rows);
ModelResult limited_attention(DataRows rows);
ModelResult investor_attention(DataRows rows);

// return_behaviour.cpp
ModelResult herding(DataRows rows);
ModelResult noise_trader(DataRows rows);
ModelResult sentiment(DataRows rows);

// adaptive_markets.cpp
ModelResult adaptive_markets_hypothesis(DataRows rows);

}  // namespace vorak::models::behavioral
