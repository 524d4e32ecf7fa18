// The names the treasury module accepts, each with its implementation.
#include "models/treasury/treasury_models.hpp"
#include "models/runtime/registry.hpp"

// Turns a requested model name into a treasury calculation through one constant table, which
// dispatch and module_table share so that both work from the same names. The calculations read
// first-row scalars and use defaults for missing ones, so a request without inputs still gets a
// figure.
VORAK_DECLARE_MODULE(treasury)

namespace vorak::models::treasury {

namespace {

// Most aliases are not echoed: lar answers as cfar, and cash_buffer as liquidity_optimization, a
// name this table does not hold. interest_rate_exposure also takes the name asked and writes it
// back, so fx_risk answers as fx_risk, with the duration-gap figure.
constexpr ModelEntry kEntries[] = {
    {"cash_flow_at_risk", cash_flow_at_risk},
    {"cfar", cash_flow_at_risk},
    {"cfar_model", cash_flow_at_risk},
    {"lar", cash_flow_at_risk},
    {"lar_model", cash_flow_at_risk},
    {"liquidity_at_risk", cash_flow_at_risk},
    {"alm_models_treasury", interest_rate_exposure},
    {"alm_treasury", interest_rate_exposure},
    {"fx_risk", interest_rate_exposure},
    {"fx_risk_models", interest_rate_exposure},
    {"hedging_models_treasury", interest_rate_exposure},
    {"hedging_treasury", interest_rate_exposure},
    {"interest_rate_risk_models", interest_rate_exposure},
    {"irr_treasury", interest_rate_exposure},
    {"cash_buffer", liquidity_buffer},
    {"cash_buffer_optimization", liquidity_buffer},
    {"cash_buffer_optimization_models", liquidity_buffer},
    {"funding_concentration", liquidity_buffer},
    {"funding_concentration_models", liquidity_buffer},
    {"funding_concentration_risk", liquidity_buffer},
    {"funding_concentration_risk_models", liquidity_buffer},
    {"liquidity_contingency", liquidity_buffer},
    {"liquidity_contingency_models", liquidity_buffer},
    {"funding_risk", funding_risk},
    {"funding_risk_models", funding_risk},
    {"refinancing_risk", funding_risk},
    {"refinancing_risk_models", funding_risk},
    {"cash_forecast", cash_forecast},
    {"cash_forecast_models", cash_forecast},
    {"liquidity_gap_models_treasury", cash_forecast},
    {"liquidity_gap_treasury", cash_forecast},
};

constexpr ModuleTable kTable{"treasury", "treasury/liquidity", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// The horizon has no effect here: cash_forecast covers one period whatever number is passed.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::treasury
