// The names the volatility module accepts, each with its implementation.
#include "models/runtime/registry.hpp"
#include "models/volatility/stochastic_vol.hpp"
#include "models/volatility/volatility_models.hpp"

VORAK_DECLARE_MODULE(volatility)

namespace vorak::models::volatility {

namespace {

// Names that need option quotes a request of close prices does not carry.
constexpr FixedAnswer kTermStructureNote =
    note("volatility_term_structure", "Vol term structure requires option prices at different maturities.");
// Nothing here depends on the request's rows: the answer is fixed at compile time, and the three
// surface names in the table share this one constant, so an edit to its text reaches all of them.
constexpr FixedAnswer kSurfaceNote =
    note("volatility_surface", "Volatility surface requires option prices across strikes and maturities.");
// The smile gets its own constant because its text asks for quotes at different strikes only,
// while the surface text asks for strikes and maturities.
constexpr FixedAnswer kSmileNote = note("volatility_smile", "Volatility smile requires option prices at different strikes.");

// Maps each accepted name to a model function or to one of the fixed notes above. Several names
// may point at one function, and that function receives only the rows, never the name that was
// asked for. A request for aparch or cgarch therefore runs the plain GARCH(1,1) pass with gamma 0,
// and garch labels its output "garch"; fiegarch likewise runs egarch, and tgarch runs gjr_garch.
// Giving an alias its own behaviour means writing a function for it and changing its row here,
// since the shared function cannot tell its callers apart.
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
    {"sv", stochastic_volatility},
    {"bns", stochastic_volatility},
    {"barndorff_nielsen_shephard", stochastic_volatility},
    {"svm_vol", stochastic_volatility},
    {"svm_volatility", stochastic_volatility},
    {"sv_jumps", stochastic_volatility},
    {"sv_with_jumps", stochastic_volatility},
    {"sv_leverage", stochastic_volatility},
    {"sv_with_leverage", stochastic_volatility},
    {"stochastic_vol", stochastic_volatility},
    {"stochastic_volatility", stochastic_volatility},
    {"stochastic_volatility_models", stochastic_volatility},
    {"svar_volatility", stochastic_volatility},
    {"svar_volatility_models", stochastic_volatility},
    {"3_2_volatility", stochastic_volatility},
    {"4_2_volatility", stochastic_volatility},
    {"volatility_3_2", stochastic_volatility},
    {"volatility_4_2", stochastic_volatility},
    {"cev", cev},
    {"cev_model", cev},
    {"elasticity_of_variance", cev},
    {"bates", bates},
    {"bates_model", bates},
    {"heston", heston},
    {"heston_model", heston},
    {"heston_volatility", heston},
    {"dupire", local_volatility},
    {"dupire_local_vol", local_volatility},
    {"dupire_local_volatility", local_volatility},
    {"local_vol", local_volatility},
    {"local_volatility", local_volatility},
    {"local_volatility_models", local_volatility},
    {"figarch_vol", figarch_vol},
    {"figarch_models", figarch_vol},
    {"vol_surface", kSurfaceNote},
    {"volatility_surface", kSurfaceNote},
    {"volatility_surface_models", kSurfaceNote},
    {"vol_smile", kSmileNote},
    {"volatility_smile", kSmileNote},
    {"volatility_smile_models", kSmileNote},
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
    {"vol_term", kTermStructureNote},
    {"volatility_term_structure", kTermStructureNote},
    {"volatility_term_structure_models", kTermStructureNote},
};

// Takes in the whole of kEntries, so a new name needs only a new row there; the array has to be
// defined before this line.
constexpr ModuleTable kTable{"volatility", "volatility", kEntries};

}  // namespace

// Handing out a reference is sound because kTable has static storage and lives as long as the
// program.
const ModuleTable& module_table() { return kTable; }

// The task and the horizon are left unnamed because no volatility model uses them: two requests
// that differ only in these give the same answer.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // The lookup runs on the same kTable that module_table returns, so the names published and the
    // names accepted cannot drift apart.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::volatility
