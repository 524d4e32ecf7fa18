// The names the corporate module accepts, each with its implementation.
#include "models/corporate/corporate_models.hpp"
#include "models/runtime/registry.hpp"

// Maps the corporate module's many accepted names onto a smaller set of functions and fixed texts.
// dispatch sends the name and rows to dispatch_table with the constant table, and module_table
// exposes the same object, so there is one list to maintain. An entry holds either a function that
// takes the rows or a ready-made note. All of it is constant data, so calls leave no state behind.
// The model string in a computed answer comes from the function: a request for kmv reports
// "merton_structural_default".
VORAK_DECLARE_MODULE(corporate)

namespace vorak::models::corporate {

namespace {

// Theories without a computation answer a fixed note.
constexpr FixedAnswer kBirdInHand =
    note("bird_in_hand", "Bird-in-hand: investors prefer dividends (certainty) over capital gains");
// Both pecking_order and pecking_order_theory point at this one constant, so their wording cannot
// drift apart.
constexpr FixedAnswer kPeckingOrder =
    note("pecking_order", "Pecking order: internal > debt > equity financing based on info asymmetry");
constexpr FixedAnswer kMarketTiming =
    note("market_timing", "Market timing theory: firms issue equity when overvalued, debt when undervalued");
// Made from two literals at compile time; figures sent in the rows cannot alter the text.
constexpr FixedAnswer kClienteleEffect =
    note("clientele_effect", "Clientele effect: different investor groups prefer different dividend policies");
// Five names share this text, mm_dividend among them. The shorter mm is a separate entry that
// computes a levered value in modigliani_miller, so the two must not be merged.
constexpr FixedAnswer kDividendIrrelevance =
    note("dividend_irrelevance", "MM: dividend policy is irrelevant in perfect markets");

// The capital-structure names answer the WACC at the given weights (no search
// over structures), the dynamic trade-off names the static one.
constexpr ModelEntry kEntries[] = {
    {"wacc", wacc},
    {"weighted_average_cost_of_capital", wacc},
    {"capital_structure", wacc},
    {"capital_structure_models", wacc},
    {"optimal_capital_structure", wacc},
    {"optimal_capital_structure_models", wacc},
    {"capm_cost_of_equity", capm_cost_of_equity},
    {"build_up_cost_of_equity", build_up_cost_of_equity},
    {"country_risk_premium", country_risk_premium},
    {"relevered_beta", relevered_beta},
    {"unlevered_beta", unlevered_beta},
    {"hamadan_zarandi", hamadan_zarandi},
    {"hamadan_zarandi_model", hamadan_zarandi},
    {"bottom_up", bottom_up_beta},
    {"bottom_up_beta", bottom_up_beta},
    {"trade_off", trade_off},
    {"trade_off_theory", trade_off},
    {"static_trade_off", trade_off},
    {"static_trade_off_model", trade_off},
    {"dynamic_trade_off", trade_off},
    {"dynamic_trade_off_model", trade_off},
    {"mm", modigliani_miller},
    {"modigliani_miller", modigliani_miller},
    {"lintner", lintner},
    {"lintner_dividend", lintner},
    {"lintner_dividend_model", lintner},
    {"bird_in_hand", kBirdInHand},
    {"pecking_order", kPeckingOrder},
    {"pecking_order_theory", kPeckingOrder},
    {"market_timing", kMarketTiming},
    {"market_timing_theory", kMarketTiming},
    {"residual_dividend", residual_dividend},
    {"residual_dividend_model", residual_dividend},
    {"share_repurchase", share_repurchase},
    {"share_repurchase_models", share_repurchase},
    {"mm_dividend", kDividendIrrelevance},
    {"dividend_irrelevance", kDividendIrrelevance},
    {"dividend_irrelevance_model", kDividendIrrelevance},
    {"miller_modigliani_dividend", kDividendIrrelevance},
    {"miller_modigliani_dividend_model", kDividendIrrelevance},
    {"clientele_effect", kClienteleEffect},
    {"clientele_effect_models", kClienteleEffect},
    {"altman_z", altman_z_score},
    {"altman_z_score", altman_z_score},
    {"financial_distress", altman_z_score},
    {"financial_distress_models", altman_z_score},
    {"bankruptcy_prediction", altman_z_score},
    {"bankruptcy_prediction_models", altman_z_score},
    {"altman_z2", altman_z_prime},
    {"altman_z_prime", altman_z_prime},
    {"ohlson_o", ohlson_o_score},
    {"ohlson_oscore", ohlson_o_score},
    {"ohlson_o_score", ohlson_o_score},
    {"grover", grover},
    {"grover_model", grover},
    {"taffler", taffler},
    {"taffler_model", taffler},
    {"springate", springate},
    {"springate_model", springate},
    {"zmijewski", zmijewski},
    {"zmijewski_model", zmijewski},
    {"shumway", shumway_hazard},
    {"shumway_hazard", shumway_hazard},
    {"shumway_hazard_model", shumway_hazard},
    {"fulmer", fulmer},
    {"fulmer_model", fulmer},
    {"kmv", merton_structural_default},
    {"kmv_model", merton_structural_default},
    {"merton_default", merton_structural_default},
    {"merton_structural_default", merton_structural_default},
    {"merton_structural_default_model", merton_structural_default},
};

// Has to follow kEntries, which it refers to. No count is passed beside the array, so a row added
// above needs no second edit here. The first string matches the namespace, while the second is
// separate wording.
constexpr ModuleTable kTable{"corporate", "corporate finance", kEntries};

}  // namespace

// The reference stays valid for the whole run because kTable has static storage. The table itself
// has internal linkage, so code outside this source reaches it through here.
const ModuleTable& module_table() { return kTable; }

// Task and horizon are accepted but unused, so changing either gives the same answer for the same
// name and rows. The result of dispatch_table is returned as it comes, errors included.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::corporate
