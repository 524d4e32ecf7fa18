// The names the general pricing module accepts, each with its implementation.
#include "models/pricing_general/pricing_general_models.hpp"
#include "models/runtime/registry.hpp"

// Pairs each general pricing name with a function that computes a value from the input rows, or
// with a fixed answer that needs no rows. A request enters through dispatch, which passes the
// name, the rows and the constant table to dispatch_table; module_table hands out that same table,
// so a listing and a request work from one set of names. The table is a compile-time constant, so
// no setup call has to come first.
VORAK_DECLARE_MODULE(pricing_general)

namespace vorak::models::pricing_general {

namespace {

// Both names of the learning model name its long form in the error.
constexpr FixedAnswer kMachineLearningValuation = trained_model("machine_learning_valuation");

// The two learning names share one constant, so they cannot come to give different answers.
constexpr ModelEntry kEntries[] = {
    {"dcf", dcf},
    {"fcff_pricing", fcff_pricing},
    {"apv_pricing", apv_pricing},
    {"residual_income_general", residual_income_general},
    {"arbitrage_free_valuation", arbitrage_free_valuation},
    {"risk_neutral_valuation", risk_neutral_valuation},
    {"stochastic_discount_factor", stochastic_discount_factor},
    {"consumption_based_valuation", consumption_based_valuation},
    {"comparable_multiples", comparable_multiples},
    {"precedent_transactions_pricing", precedent_transactions_pricing},
    {"liquidation_valuation", liquidation_valuation},
    {"asset_based_valuation_pricing", asset_based_valuation_pricing},
    {"bayesian_valuation", bayesian_valuation},
    {"interval_valuation", interval_valuation},
    {"fuzzy_valuation", fuzzy_valuation},
    {"probabilistic_valuation", probabilistic_valuation},
    {"binomial_pricing", binomial_pricing},
    {"monte_carlo_pricing", monte_carlo_pricing},
    {"ml_valuation", kMachineLearningValuation},
    {"machine_learning_valuation", kMachineLearningValuation},
    {"ddm_general", ddm_general},
    {"fcfe_pricing", fcfe_pricing},
    {"scenario_valuation", scenario_valuation},
    {"real_options_general", real_options_general},
    {"black_scholes_pricing", black_scholes_pricing},
    {"state_price_valuation", state_price_valuation},
    {"economic_profit_general", economic_profit_general},
};

constexpr ModuleTable kTable{"pricing_general", "pricing/valuation general", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// The task and the horizon are dropped here: a pricing function sees only the rows, so a maturity
// must arrive as a field, as "time" does in risk_neutral_valuation.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::pricing_general
