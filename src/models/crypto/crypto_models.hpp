#pragma once
// Models of the crypto module: liquidity-pool arithmetic (impermanent loss,
// the constant-product pool), token valuation ratios, the futures basis and
// the perpetual funding rate, and the volatility summaries of the closes.
// Nothing here reads on-chain data, order books or quotes of a venue.

#include "models/runtime/result.hpp"

namespace vorak::models::crypto {

// liquidity_pools.cpp
ModelResult impermanent_loss(DataRows rows);
ModelResult amm_constant_product(DataRows rows);

// token_valuation.cpp
ModelResult token_valuation(DataRows rows);

// futures_basis.cpp
ModelResult basis(DataRows rows);
ModelResult funding_rate(DataRows rows);

// crypto_volatility.cpp
ModelResult crypto_volatility(DataRows rows);
ModelResult crypto_pricing(DataRows rows);

}  // namespace vorak::models::crypto
