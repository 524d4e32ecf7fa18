// The names the fx module accepts, each with its implementation.
#include "models/fx/fx_models.hpp"
#include "models/runtime/registry.hpp"

// Routes a requested fx model name to the function that computes it. dispatch passes the name and
// the rows to dispatch_table together with kTable, and the chosen function reads its own
// parameters from those rows. The tables are compile-time constants, so no state changes here
// between calls. A further alias for an existing model needs only another row in kEntries.
VORAK_DECLARE_MODULE(fx)

namespace vorak::models::fx {

namespace {

// Names that share a function also share its answer, whose model field is the function's own
// string and not the name asked: covered_interest_parity answers as cip, and fx_smile answers as
// fx_volatility.
constexpr ModelEntry kEntries[] = {
    {"gk", garman_kohlhagen},
    {"fx_option", garman_kohlhagen},
    {"garman_kohlhagen", garman_kohlhagen},
    {"fx_option_pricing", garman_kohlhagen},
    {"fx_option_pricing_models", garman_kohlhagen},
    {"fx_forward", fx_forward},
    {"fx_forward_curve", fx_forward},
    {"fx_forward_pricing", fx_forward},
    {"fx_forward_curve_models", fx_forward},
    {"fx_forward_pricing_models", fx_forward},
    {"cip", covered_interest_parity},
    {"covered_interest_parity", covered_interest_parity},
    {"covered_interest_parity_models", covered_interest_parity},
    {"uip", uncovered_interest_parity},
    {"uncovered_interest_parity", uncovered_interest_parity},
    {"fx_carry", fx_carry},
    {"fx_carry_trade", fx_carry},
    {"fx_carry_models", fx_carry},
    {"ppp", ppp},
    {"purchasing_power_parity", ppp},
    // Smile, jump and local/stochastic-vol names: without option quotes all
    // get the dispersion of the closes.
    {"fx_sv", fx_volatility},
    {"fx_jump", fx_volatility},
    {"fx_smile", fx_volatility},
    {"fx_local_vol", fx_volatility},
    {"fx_butterfly", fx_volatility},
    {"fx_smile_models", fx_volatility},
    {"fx_risk_reversal", fx_volatility},
    {"fx_jump_diffusion", fx_volatility},
    {"fx_butterfly_models", fx_volatility},
    {"fx_local_volatility", fx_volatility},
    {"fx_risk_reversal_models", fx_volatility},
    {"fx_jump_diffusion_models", fx_volatility},
    {"fx_stochastic_volatility", fx_volatility},
    {"fx_local_volatility_models", fx_volatility},
    {"fx_stochastic_volatility_models", fx_volatility},
};

constexpr ModuleTable kTable{"fx", "foreign exchange", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// Task and horizon are ignored, so they cannot influence which model runs or what it computes.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::fx
