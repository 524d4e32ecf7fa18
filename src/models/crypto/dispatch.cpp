// The names the crypto module accepts, each with its implementation.
#include "models/crypto/crypto_models.hpp"
#include "models/runtime/registry.hpp"

// Routes a name either to a calculation over the data rows or to a constant note that needs no
// data at all. Both kinds sit in the same table, so dispatch treats them alike and leaves the
// lookup to dispatch_table. The volatility and pricing functions need a usable series of closes
// and pass on its failure, while the other calculations work from single fields with defaults. No
// state is kept between calls.
VORAK_DECLARE_MODULE(crypto)

namespace vorak::models::crypto {

namespace {

// MEV, routing and on-chain risk need mempool and chain data a request does
// not carry.
constexpr FixedAnswer kOnChainNote = note("on_chain", "Requires on-chain data and mempool analysis");

// A name decides which fields are read, not just which label is returned. The perpetual-swap names
// go to basis, which reads "futures", whereas the funding names read "perpetual". With a spot of
// 100, a future at 103 gives 0.03 * 365 / 90, about 0.122 a year, while a perpetual at 100.5 gives
// 0.005 * 365 = 1.825. Moving an alias between the two therefore changes both its inputs and its
// scale.
constexpr ModelEntry kEntries[] = {
    {"il", impermanent_loss},
    {"lvr", impermanent_loss},
    {"lvr_models", impermanent_loss},
    {"impermanent_loss", impermanent_loss},
    {"impermanent_loss_models", impermanent_loss},
    // Stable-swap, constant-sum, hybrid and concentrated pools get the
    // constant-product answer.
    {"amm", amm_constant_product},
    {"hybrid_amm", amm_constant_product},
    {"stableswap", amm_constant_product},
    {"constant_sum", amm_constant_product},
    {"constant_product", amm_constant_product},
    {"constant_sum_amm", amm_constant_product},
    {"amm_constant_product", amm_constant_product},
    {"concentrated_liquidity", amm_constant_product},
    {"concentrated_liquidity_models", amm_constant_product},
    {"mev", kOnChainNote},
    {"mev_models", kOnChainNote},
    {"on_chain_risk", kOnChainNote},
    {"optimal_routing", kOnChainNote},
    {"on_chain_risk_models", kOnChainNote},
    {"optimal_routing_models", kOnChainNote},
    // Every on-chain valuation name gets the ratios of market data.
    {"nvt", token_valuation},
    {"tvl", token_valuation},
    {"mvrv", token_valuation},
    {"metcalfe", token_valuation},
    {"nvt_models", token_valuation},
    {"tvl_models", token_valuation},
    {"mvrv_models", token_valuation},
    {"metcalfe_law", token_valuation},
    {"realized_cap", token_valuation},
    {"network_value", token_valuation},
    {"stock_to_flow", token_valuation},
    {"token_velocity", token_valuation},
    {"token_valuation", token_valuation},
    {"realized_cap_models", token_valuation},
    {"network_value_models", token_valuation},
    {"stock_to_flow_models", token_valuation},
    {"token_velocity_models", token_valuation},
    {"protocol_revenue", token_valuation},
    {"protocol_revenue_models", token_valuation},
    {"token_valuation_models", token_valuation},
    {"basis", basis},
    {"perpetual", basis},
    {"basis_models", basis},
    {"crypto_carry", basis},
    {"perpetual_swap", basis},
    {"crypto_carry_models", basis},
    {"perpetual_swap_pricing", basis},
    {"perpetual_swap_pricing_models", basis},
    {"crypto_vol", crypto_volatility},
    {"crypto_volatility", crypto_volatility},
    {"crypto_volatility_models", crypto_volatility},
    {"funding_rate", funding_rate},
    {"funding_rates", funding_rate},
    {"funding_rate_models", funding_rate},
    {"crypto_factor", crypto_pricing},
    {"crypto_pricing", crypto_pricing},
    {"crypto_liquidity", crypto_pricing},
    {"crypto_asset_pricing", crypto_pricing},
    {"crypto_factor_models", crypto_pricing},
    {"crypto_microstructure", crypto_pricing},
    {"crypto_liquidity_models", crypto_pricing},
    {"crypto_asset_pricing_models", crypto_pricing},
    {"crypto_market_microstructure", crypto_pricing},
    {"crypto_market_microstructure_models", crypto_pricing},
};

// The first string matches the module name in the declaration above, and the second is a separate
// wording of it with its own spelling.
constexpr ModuleTable kTable{"crypto", "crypto/digital assets", kEntries};

}  // namespace

// Returns the very table that dispatch searches, so a listing made from it cannot drift from the
// names looked up.
const ModuleTable& module_table() { return kTable; }

// Neither the task nor the horizon reaches a model, so no result here is a forecast for a
// requested number of steps.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // By default "lvr" runs impermanent_loss with a price ratio of 1.5, giving 2 * sqrt(1.5) / 2.5
    // - 1, about -0.020.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::crypto
