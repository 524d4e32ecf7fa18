// The module chain in its fixed order; run_model offers names along it.
#include "models/runtime/registry.hpp"

// These lines make each namespace's module_table() known to the array in module_chain below, so
// they must stay ahead of it. A module takes part in the chain only through its entry in that
// array: a line here without an entry compiles, yet the module is left out. Both lists follow the
// same order, which makes a missing entry easy to spot when they are compared.
VORAK_DECLARE_MODULE(probability)
VORAK_DECLARE_MODULE(timeseries)
VORAK_DECLARE_MODULE(volatility)
VORAK_DECLARE_MODULE(asset_pricing)
VORAK_DECLARE_MODULE(valuation)
VORAK_DECLARE_MODULE(corporate)
VORAK_DECLARE_MODULE(ma_deal)
VORAK_DECLARE_MODULE(fixed_income)
VORAK_DECLARE_MODULE(derivatives)
VORAK_DECLARE_MODULE(greeks)
VORAK_DECLARE_MODULE(credit_risk)
VORAK_DECLARE_MODULE(market_risk)
VORAK_DECLARE_MODULE(portfolio)
VORAK_DECLARE_MODULE(performance)
VORAK_DECLARE_MODULE(trading)
VORAK_DECLARE_MODULE(microstructure)
VORAK_DECLARE_MODULE(ml_models)
VORAK_DECLARE_MODULE(nlp)
VORAK_DECLARE_MODULE(accounting)
VORAK_DECLARE_MODULE(corporate_analysis)
VORAK_DECLARE_MODULE(audit)
VORAK_DECLARE_MODULE(banking)
VORAK_DECLARE_MODULE(insurance)
VORAK_DECLARE_MODULE(commodities)
VORAK_DECLARE_MODULE(fx)
VORAK_DECLARE_MODULE(crypto)
VORAK_DECLARE_MODULE(esg)
VORAK_DECLARE_MODULE(macro_models)
VORAK_DECLARE_MODULE(game_theory)
VORAK_DECLARE_MODULE(optimization)
VORAK_DECLARE_MODULE(simulation)
VORAK_DECLARE_MODULE(validation)
VORAK_DECLARE_MODULE(regulatory)
VORAK_DECLARE_MODULE(operational_risk)
VORAK_DECLARE_MODULE(aml)
VORAK_DECLARE_MODULE(supply_chain)
VORAK_DECLARE_MODULE(real_options)
VORAK_DECLARE_MODULE(pe_vc)
VORAK_DECLARE_MODULE(real_estate)
VORAK_DECLARE_MODULE(credit_underwriting)
VORAK_DECLARE_MODULE(treasury)
VORAK_DECLARE_MODULE(hedging)
VORAK_DECLARE_MODULE(arbitrage)
VORAK_DECLARE_MODULE(pricing_general)
VORAK_DECLARE_MODULE(implied)
VORAK_DECLARE_MODULE(regime)
VORAK_DECLARE_MODULE(risk_decomposition)
VORAK_DECLARE_MODULE(network_risk)
VORAK_DECLARE_MODULE(behavioral)
VORAK_DECLARE_MODULE(accounting_valuation)
VORAK_DECLARE_MODULE(data_valuation)

namespace vorak::models {

// The position in the array is the position in the chain, so moving an entry changes which module
// is offered a name first. That matters as soon as two modules accept the same name; market_risk
// and portfolio, for instance, come before risk_decomposition.
std::span<const ModuleTable* const> module_chain() {
    // The array is static, so the module_table() calls run once, on the first call, and later
    // calls reuse the stored pointers. It holds addresses and not copies, so each table must live
    // as long as the program, as risk_decomposition does with its namespace-level kTable.
    static const ModuleTable* const chain[] = {
        &probability::module_table(),
        &timeseries::module_table(),
        &volatility::module_table(),
        &asset_pricing::module_table(),
        &valuation::module_table(),
        &corporate::module_table(),
        &ma_deal::module_table(),
        &fixed_income::module_table(),
        &derivatives::module_table(),
        &greeks::module_table(),
        &credit_risk::module_table(),
        &market_risk::module_table(),
        &portfolio::module_table(),
        &performance::module_table(),
        &trading::module_table(),
        &microstructure::module_table(),
        &ml_models::module_table(),
        &nlp::module_table(),
        &accounting::module_table(),
        &corporate_analysis::module_table(),
        &audit::module_table(),
        &banking::module_table(),
        &insurance::module_table(),
        &commodities::module_table(),
        &fx::module_table(),
        &crypto::module_table(),
        &esg::module_table(),
        &macro_models::module_table(),
        &game_theory::module_table(),
        &optimization::module_table(),
        &simulation::module_table(),
        &validation::module_table(),
        &regulatory::module_table(),
        &operational_risk::module_table(),
        &aml::module_table(),
        &supply_chain::module_table(),
        &real_options::module_table(),
        &pe_vc::module_table(),
        &real_estate::module_table(),
        &credit_underwriting::module_table(),
        &treasury::module_table(),
        &hedging::module_table(),
        &arbitrage::module_table(),
        &pricing_general::module_table(),
        &implied::module_table(),
        &regime::module_table(),
        &risk_decomposition::module_table(),
        &network_risk::module_table(),
        &behavioral::module_table(),
        &accounting_valuation::module_table(),
        &data_valuation::module_table(),
    };
    // The span takes its length from the array, so adding an entry needs no count to be updated.
    // It stays valid after the return only because the array is static; over a local array it
    // would dangle.
    return chain;
}

}  // namespace vorak::models
