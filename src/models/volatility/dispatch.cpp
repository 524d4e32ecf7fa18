// The names the volatility module accepts, each with its implementation.
#include "models/runtime/registry.hpp"
#include "models/volatility/volatility_models.hpp"

VORAK_DECLARE_MODULE(volatility)

namespace vorak::models::volatility {

namespace {

// Stochastic- and local-volatility models are wired in separately; until then
// their names answer this.
#define VORAK_VOLATILITY_PENDING(name) \
    [](DataRows) -> ModelResult { return ModelError{"model '" name "' is not yet available"}; }

ModelResult term_structure_note(DataRows) { return volatility_term_structure(); }
ModelResult surface_note(DataRows) { return volatility_surface(); }
ModelResult smile_note(DataRows) { return volatility_smile(); }

constexpr ModelEntry kEntries[] = {
    {"garch", garch},
    {"garch11", garch},
    {"garch_models", garch},
    {"aparch", garch},
    {"aparch_models", garch},
    {"cgarch", garch},
    {"cgarch_models", garch},
    {"harch", garch},
    {"harch_models", garch},
    {"heavy", garch},
    {"heavy_models", garch},
    {"ngarch", garch},
    {"ngarch_models", garch},
    {"nagarch", garch},
    {"nagarch_models", garch},
    {"qgarch", garch},
    {"qgarch_models", garch},
    {"cir_vol", garch},
    {"cir_volatility", garch},
    {"realized_garch", garch},
    {"igarch", garch},
    {"igarch_models", garch},
    {"egarch", egarch},
    {"egarch_models", egarch},
    {"fiegarch", egarch},
    {"fiegarch_models", egarch},
    {"realized_egarch", egarch},
    {"gjr", gjr_garch},
    {"gjr_garch", gjr_garch},
    {"tgarch", gjr_garch},
    {"tgarch_models", gjr_garch},
    {"sv", VORAK_VOLATILITY_PENDING("sv")},
    {"bns", VORAK_VOLATILITY_PENDING("bns")},
    {"barndorff_nielsen_shephard", VORAK_VOLATILITY_PENDING("barndorff_nielsen_shephard")},
    {"svm_vol", VORAK_VOLATILITY_PENDING("svm_vol")},
    {"svm_volatility", VORAK_VOLATILITY_PENDING("svm_volatility")},
    {"sv_jumps", VORAK_VOLATILITY_PENDING("sv_jumps")},
    {"sv_with_jumps", VORAK_VOLATILITY_PENDING("sv_with_jumps")},
    {"sv_leverage", VORAK_VOLATILITY_PENDING("sv_leverage")},
    {"sv_with_leverage", VORAK_VOLATILITY_PENDING("sv_with_leverage")},
    {"stochastic_vol", VORAK_VOLATILITY_PENDING("stochastic_vol")},
    {"stochastic_volatility", VORAK_VOLATILITY_PENDING("stochastic_volatility")},
    {"stochastic_volatility_models", VORAK_VOLATILITY_PENDING("stochastic_volatility_models")},
    {"svar_volatility", VORAK_VOLATILITY_PENDING("svar_volatility")},
    {"svar_volatility_models", VORAK_VOLATILITY_PENDING("svar_volatility_models")},
    {"3_2_volatility", VORAK_VOLATILITY_PENDING("3_2_volatility")},
    {"4_2_volatility", VORAK_VOLATILITY_PENDING("4_2_volatility")},
    {"volatility_3_2", VORAK_VOLATILITY_PENDING("volatility_3_2")},
    {"volatility_4_2", VORAK_VOLATILITY_PENDING("volatility_4_2")},
    {"cev", VORAK_VOLATILITY_PENDING("cev")},
    {"cev_model", VORAK_VOLATILITY_PENDING("cev_model")},
    {"elasticity_of_variance", VORAK_VOLATILITY_PENDING("elasticity_of_variance")},
    {"bates", VORAK_VOLATILITY_PENDING("bates")},
    {"bates_model", VORAK_VOLATILITY_PENDING("bates_model")},
    {"heston", VORAK_VOLATILITY_PENDING("heston")},
    {"heston_model", VORAK_VOLATILITY_PENDING("heston_model")},
    {"heston_volatility", VORAK_VOLATILITY_PENDING("heston_volatility")},
    {"dupire", VORAK_VOLATILITY_PENDING("dupire")},
    {"dupire_local_vol", VORAK_VOLATILITY_PENDING("dupire_local_vol")},
    {"dupire_local_volatility", VORAK_VOLATILITY_PENDING("dupire_local_volatility")},
    {"local_vol", VORAK_VOLATILITY_PENDING("local_vol")},
    {"local_volatility", VORAK_VOLATILITY_PENDING("local_volatility")},
    {"local_volatility_models", VORAK_VOLATILITY_PENDING("local_volatility_models")},
    {"figarch_vol", figarch_vol},
    {"figarch_models", figarch_vol},
    {"vol_surface", surface_note},
    {"volatility_surface", surface_note},
    {"volatility_surface_models", surface_note},
    {"vol_smile", smile_note},
    {"volatility_smile", smile_note},
    {"volatility_smile_models", smile_note},
    {"arch", arch},
    {"arch_models", arch},
    {"ewma", ewma_volatility},
    {"ewma_vol", ewma_volatility},
    {"ewma_volatility", ewma_volatility},
    {"hist_vol", historical_volatility},
    {"historical_volatility", historical_volatility},
    {"historical_volatility_models", historical_volatility},
    {"iv", implied_volatility},
    {"implied_vol", implied_volatility},
    {"implied_volatility", implied_volatility},
    {"implied_volatility_models", implied_volatility},
    {"sabr", sabr},
    {"sabr_model", sabr},
    {"sabr_volatility", sabr},
    {"rough_heston", rough_heston},
    {"rough_heston_model", rough_heston},
    {"rough_bergomi", rough_bergomi},
    {"rough_bergomi_model", rough_bergomi},
    {"vol_term", term_structure_note},
    {"volatility_term_structure", term_structure_note},
    {"volatility_term_structure_models", term_structure_note},
};

#undef VORAK_VOLATILITY_PENDING

constexpr ModuleTable kTable{"volatility", "volatility", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::volatility
