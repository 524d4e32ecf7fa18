// The names the asset_pricing module accepts, each with its implementation.
#include "models/asset_pricing/asset_pricing_models.hpp"
#include "models/runtime/registry.hpp"

// Connects model names to the code that answers them. Every entry of one constant table pairs a
// name with either a function that takes the rows or a fixed answer that reads none. A request
// enters through dispatch, which hands the table, the asked name and the rows to the shared
// dispatch_table; the chosen function then reads its own series and parameters from those rows.
// module_table exposes the same table, so what is listed and what is run cannot drift apart.
VORAK_DECLARE_MODULE(asset_pricing)

namespace vorak::models::asset_pricing {

namespace {

// The consumption-based families need consumption growth that a price history
// does not carry: they answer the formula and read no data.
constexpr FixedAnswer kConsumptionBased =
    note("consumption_based", "Requires consumption growth data. E[R] = Rf + \u03b3 * Cov(R, \u0394c)");
// Learned factor models need trained weights; the error names the name asked.
constexpr FixedAnswer kLearnedModel = trained_model();

// Many names share one implementation, and these functions receive only the rows, not the name
// asked. The "model" field of an answer therefore names the implementation: "ccapm" answers
// "capm", and "carry_factor" answers "apt". Similar names can part ways: "consumption_capm" runs
// the regression, while "consumption_based" returns the fixed formula. Moving a name between
// "carhart" and "ff4" also changes behaviour, since the first shortens to the common length and
// the second refuses a short series. Entries are grouped by implementation, not sorted by name,
// and each name occurs once.
constexpr ModelEntry kEntries[] = {
    {"capm", capm},
    {"ccapm", capm},
    {"icapm", capm},
    {"conditional_capm", capm},
    {"consumption_capm", capm},
    {"international_capm", capm},
    {"intertemporal_capm", capm},
    {"capital_asset_pricing_model", capm},
    {"zero_beta", zero_beta_capm},
    {"black_capm", zero_beta_capm},
    {"zero_beta_capm", zero_beta_capm},
    {"ff3", fama_french_3},
    {"fama_french_3", fama_french_3},
    {"fama_french_3_factor", fama_french_3},
    {"ff5", fama_french_5},
    {"fama_french_5", fama_french_5},
    {"fama_french_5_factor", fama_french_5},
    {"ff6", fama_french_6},
    {"fama_french_6", fama_french_6},
    {"fama_french_6_factor", fama_french_6},
    {"size_factor", size_factor},
    {"size_factor_models", size_factor},
    {"value_factor", value_factor},
    {"value_factor_models", value_factor},
    {"dgtw", dgtw},
    {"daniel_grinblatt_titman_wermers", dgtw},
    {"pastor_stambaugh", ff4},
    {"ps_liquidity", ff4},
    {"stambaugh_yuan", ff4},
    {"sy4", ff4},
    {"hou_xue_zhang", q_factor},
    {"hqz", q_factor},
    {"q_factor", q_factor},
    {"carhart", carhart},
    {"carhart_4_factor", carhart},
    {"bab", betting_against_beta},
    {"betting_against_beta", betting_against_beta},
    {"frazzini_pedersen", betting_against_beta},
    {"idiosyncratic_volatility", idiosyncratic_volatility},
    {"idiosyncratic_volatility_models", idiosyncratic_volatility},
    {"low_volatility", low_volatility},
    {"low_volatility_models", low_volatility},
    {"defensive_factor", low_volatility},
    {"defensive_factor_models", low_volatility},
    {"quality_factor", quality_factor},
    {"quality_factor_models", quality_factor},
    {"momentum_factor", momentum_factor},
    {"momentum_factor_models", momentum_factor},
    {"trend_factor", momentum_factor},
    {"trend_factor_models", momentum_factor},
    {"campbell_shiller", campbell_shiller},
    {"campbell_shiller_models", campbell_shiller},
    {"consumption_based", kConsumptionBased},
    {"consumption_based_asset_pricing", kConsumptionBased},
    {"epstein_zin", kConsumptionBased},
    {"habit_formation", kConsumptionBased},
    {"habit_formation_models", kConsumptionBased},
    {"intertemporal_asset_pricing", kConsumptionBased},
    {"long_run_risk", kConsumptionBased},
    {"long_run_risk_models", kConsumptionBased},
    {"rare_disaster", kConsumptionBased},
    {"rare_disaster_models", kConsumptionBased},
    {"recursive_utility", kConsumptionBased},
    {"recursive_utility_models", kConsumptionBased},
    {"apt", apt},
    {"apt_factor", apt},
    {"apt_factor_models", apt},
    {"arbitrage_pricing_theory", apt},
    {"carry_factor", apt},
    {"carry_factor_models", apt},
    {"characteristic_sorted", apt},
    {"characteristic_sorted_portfolio_models", apt},
    {"characteristics_based", apt},
    {"characteristics_based_models", apt},
    {"conditional_factor", apt},
    {"conditional_factor_models", apt},
    {"dynamic_factor_asset_pricing", apt},
    {"factor_mimicking", apt},
    {"factor_mimicking_portfolio_models", apt},
    {"instrumented_principal_components", apt},
    {"investment_factor", apt},
    {"investment_factor_models", apt},
    {"linear_factor", apt},
    {"linear_factor_models", apt},
    {"nonlinear_factor", apt},
    {"nonlinear_factor_models", apt},
    {"partial_least_squares_asset_pricing", apt},
    {"pls_asset_pricing", apt},
    {"profitability_factor", apt},
    {"profitability_factor_models", apt},
    {"sdf", apt},
    {"stochastic_discount_factor", apt},
    {"stochastic_discount_factor_models", apt},
    {"deep_factor", kLearnedModel},
    {"deep_factor_models", kLearnedModel},
    {"ml_asset_pricing", kLearnedModel},
    {"autoencoder_asset_pricing", kLearnedModel},
    {"autoencoder_asset_pricing_models", kLearnedModel},
    {"neural_network_asset_pricing", kLearnedModel},
    {"neural_network_asset_pricing_models", kLearnedModel},
    {"machine_learning_asset_pricing_models", kLearnedModel},
};

// Built at compile time from the entries above, so it is ready before any other static initialiser
// could ask for it.
constexpr ModuleTable kTable{"asset_pricing", "asset pricing", kEntries};

}  // namespace

// The reference stays valid for the whole run, because the table has static storage; callers need
// not copy it.
const ModuleTable& module_table() { return kTable; }

// The task and horizon are accepted but ignored, so changing either leaves the answer to the same
// name and rows unchanged.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // The result, failure included, is passed on as it comes, with no handling here of a name that
    // is not in the table.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::asset_pricing
