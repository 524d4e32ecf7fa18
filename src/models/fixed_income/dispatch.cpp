// The names the fixed_income module accepts, each with its implementation.
#include "models/fixed_income/fixed_income_models.hpp"
#include "models/runtime/registry.hpp"

// Routes the names of the fixed_income module to bond, yield-curve and short-rate calculations, or
// to fixed notes for rate models that are described and not computed. The constant entry table
// holds both kinds side by side, and dispatch passes it with the requested name and the rows to
// dispatch_table. Functions get the rows without the name that selected them, so aliases of one
// function cannot differ in method or defaults. Nothing here changes at run time.
VORAK_DECLARE_MODULE(fixed_income)

namespace vorak::models::fixed_income {

namespace {

// Rate models the module describes without computing them.
constexpr FixedAnswer kSabrNote = note("sabr_interest_rate", "SABR for interest rate smile modeling");
// The formula is text, and no yield or price is read for it. The nearest computed figure is
// i_spread, the plain bond_yield - swap_rate, which is 0.06 - 0.04 = 0.02 with the defaults and
// has no price adjustment.
constexpr FixedAnswer kAssetSwapNote =
    note("asset_swap_spread", "Asset swap spread = bond yield - swap rate adjusted for price");
// Only the two-factor names get this note; plain hull_white is computed by vasicek_interest_rate,
// which has a single reversion speed and a single volatility.
constexpr FixedAnswer kTwoFactorHullWhiteNote = note("two_factor_hull_white", "Two-factor Hull-White model");
// Here the logarithm of the rate reverts to its mean, so the normal-rate mean and variance of
// vasicek_interest_rate would not be valid for these names.
constexpr FixedAnswer kBlackKarasinskiNote =
    note("black_karasinski", "Black-Karasinski: log-normal short rate model");
// Geometric Brownian motion has no level to revert to, so the reverting mean used for the cir and
// vasicek names does not fit it.
constexpr FixedAnswer kRendlemanBartterNote =
    note("rendleman_bartter", "RB: geometric Brownian motion for short rate");
constexpr FixedAnswer kMultiFactorGaussianNote = note("multi_factor_gaussian", "Multi-factor Gaussian rate model");
constexpr FixedAnswer kBlackDermanToyNote = note("black_derman_toy", "BDT: binomial tree short-rate model");
// The affine and Gaussian variants share this note. It is unrelated to forward_rate, which derives
// one forward from two spot rates: 1.04^2 / 1.03 - 1, about 0.0501, with its defaults.
constexpr FixedAnswer kHjmNote = note("hjm_framework", "Heath-Jarrow-Morton framework for forward rates");
// LMM and BGM are two names for the same model, so both sets of spellings lead here.
constexpr FixedAnswer kLiborMarketModelNote = note("libor_market_model", "LMM: LIBOR dynamics in BGM framework");
// The first argument is a label and need not match a key: the table reaches this note through
// g2pp, g2_plus_plus and g2++_model.
constexpr FixedAnswer kG2ppNote = note("g2++", "G2++: two-factor Gaussian short-rate model");

// An alias picks a method, not a refinement of it. hull_white, ho_lee and cheyette all return the
// Vasicek moments; with the defaults the expected rate is (0.04 - 0.05) * e^(-0.5) + 0.05, about
// 0.0439, and cir gives the same mean without a variance. The ois, sofr, multi_curve and
// credit_curve names return the given lists, or the same default lists when none are given. oas
// and credit_spread answer under the model name z_spread, and pv01 answers as dv01, 100 * 8 *
// 0.0001 = 0.08 by default.
constexpr ModelEntry kEntries[] = {
    {"duration", macaulay_duration},
    {"duration_model", macaulay_duration},
    {"macaulay", macaulay_duration},
    {"macaulay_duration", macaulay_duration},
    {"df", discount_factor},
    {"discount_factor", discount_factor},
    {"discount_factor_model", discount_factor},
    {"zcc", zero_coupon},
    {"zero_coupon", zero_coupon},
    {"zero_coupon_curve", zero_coupon},
    {"zero_coupon_curve_model", zero_coupon},
    {"forward", forward_rate},
    {"forward_rate", forward_rate},
    {"forward_rate_model", forward_rate},
    {"cir_rate", cir},
    {"cir_ir", cir},
    {"cir_model", cir},
    {"cir_model_ir", cir},
    {"cir_interest_rate", cir},
    {"extended_cir", cir},
    {"extended_cir_model", cir},
    {"svensson", svensson},
    {"dynamic_svensson", svensson},
    {"ytw", yield_to_worst},
    {"yield_to_worst", yield_to_worst},
    {"yield_to_worst_model", yield_to_worst},
    {"sabr_ir", kSabrNote},
    {"sabr_rate", kSabrNote},
    {"sabr_interest_rate", kSabrNote},
    {"sabr_interest_rate_model", kSabrNote},
    {"asset_swap", kAssetSwapNote},
    {"asset_swap_spread", kAssetSwapNote},
    {"asset_swap_spread_model", kAssetSwapNote},
    {"two_factor_hull_white", kTwoFactorHullWhiteNote},
    {"two_factor_hw", kTwoFactorHullWhiteNote},
    {"black_karasinski", kBlackKarasinskiNote},
    {"black_karasinski_model", kBlackKarasinskiNote},
    {"rendleman_bartter", kRendlemanBartterNote},
    {"rendleman_bartter_model", kRendlemanBartterNote},
    {"multi_factor_gaussian", kMultiFactorGaussianNote},
    {"multi_factor_gaussian_models", kMultiFactorGaussianNote},
    {"black_derman_toy", kBlackDermanToyNote},
    {"black_derman_toy_model", kBlackDermanToyNote},
    {"hjm", kHjmNote},
    {"hjm_framework", kHjmNote},
    {"affine_hjm", kHjmNote},
    {"gaussian_hjm", kHjmNote},
    {"libor_market_model", kLiborMarketModelNote},
    {"lmm", kLiborMarketModelNote},
    {"bgm", kLiborMarketModelNote},
    {"brace_gatarek_musiela", kLiborMarketModelNote},
    {"brace_gatarek_musiela_model", kLiborMarketModelNote},
    {"market_model_ir", kLiborMarketModelNote},
    {"g2pp", kG2ppNote},
    {"g2_plus_plus", kG2ppNote},
    {"g2++_model", kG2ppNote},
    {"vasicek_ir", vasicek_interest_rate},
    {"vasicek_rate", vasicek_interest_rate},
    {"vasicek_interest_rate", vasicek_interest_rate},
    {"vasicek_interest_rate_model", vasicek_interest_rate},
    {"extended_vasicek", vasicek_interest_rate},
    {"hull_white", vasicek_interest_rate},
    {"hull_white_ir", vasicek_interest_rate},
    {"hull_white_model", vasicek_interest_rate},
    {"ho_lee", vasicek_interest_rate},
    {"ho_lee_model", vasicek_interest_rate},
    {"cheyette", vasicek_interest_rate},
    {"cheyette_ir", vasicek_interest_rate},
    {"cheyette_model", vasicek_interest_rate},
    {"short_rate", vasicek_interest_rate},
    {"short_rate_ir", vasicek_interest_rate},
    {"short_rate_models", vasicek_interest_rate},
    {"term_structure", term_structure},
    {"term_structure_models", term_structure},
    {"affine_term_structure", term_structure},
    {"affine_term_structure_models", term_structure},
    {"atsm", term_structure},
    {"ois_curve", term_structure},
    {"ois_ir", term_structure},
    {"overnight_indexed_swap", term_structure},
    {"overnight_indexed_swap_models", term_structure},
    {"sofr_curve", term_structure},
    {"sofr_curve_models", term_structure},
    {"sofr_ir", term_structure},
    {"multi_curve", term_structure},
    {"multi_curve_ir", term_structure},
    {"multi_curve_models", term_structure},
    {"credit_curve", term_structure},
    {"credit_curve_ir", term_structure},
    {"credit_curve_models", term_structure},
    {"nelson_siegel", nelson_siegel},
    {"dynamic_nelson_siegel", nelson_siegel},
    {"dynamic_nelson_siegel_models", nelson_siegel},
    {"diebold_li", nelson_siegel},
    {"dns", nelson_siegel},
    {"bootstrapping", spot_rate},
    {"bootstrapping_model", spot_rate},
    {"spot", spot_rate},
    {"spot_rate", spot_rate},
    {"spot_rate_model", spot_rate},
    {"bond_pricing", bond_pricing},
    {"bond_pricing_model", bond_pricing},
    {"coupon_bond", bond_pricing},
    {"coupon_bond_model", bond_pricing},
    {"ytm", yield_to_maturity},
    {"yield_to_maturity", yield_to_maturity},
    {"yield_to_maturity_model", yield_to_maturity},
    {"ytc", yield_to_call},
    {"yield_to_call", yield_to_call},
    {"yield_to_call_model", yield_to_call},
    {"modified_duration", modified_duration},
    {"effective_duration", effective_duration},
    {"key_rate", key_rate_duration},
    {"key_rate_duration", key_rate_duration},
    {"spread_duration", spread_duration},
    {"dv01", dv01},
    {"pv01", dv01},
    {"cs01", cs01},
    {"convexity", convexity},
    {"convexity_model", convexity},
    {"par_yield", par_yield},
    {"par_yield_model", par_yield},
    {"g_spread", g_spread},
    {"g_spread_model", g_spread},
    {"gspread", g_spread},
    {"i_spread", i_spread},
    {"i_spread_model", i_spread},
    {"ispread", i_spread},
    {"z_spread", z_spread},
    {"z_spread_model", z_spread},
    {"zspread", z_spread},
    {"oas", z_spread},
    {"oas_model", z_spread},
    {"option_adjusted_spread", z_spread},
    {"credit_spread", z_spread},
    {"credit_spread_models", z_spread},
};

// Must come after kEntries. The first string repeats the module name given to VORAK_DECLARE_MODULE
// and used by the namespace, so a rename has to touch all three.
constexpr ModuleTable kTable{"fixed_income", "fixed income", kEntries};

}  // namespace

// kTable is private to this source file, and this reference is how code elsewhere reaches it;
// callers can read it but not alter it.
const ModuleTable& module_table() { return kTable; }

// The task and horizon are accepted but ignored, so a maturity or period count has to arrive in
// the rows, under keys such as t, n or n_periods.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::fixed_income
