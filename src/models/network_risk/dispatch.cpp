// The names the network-risk module accepts, each with its implementation.
#include "models/network_risk/network_risk_models.hpp"
#include "models/runtime/registry.hpp"

// The request path is short: dispatch hands the asked name and the rows to dispatch_table together
// with kTable, which wraps kEntries. module_table exposes the same kTable, so what is listed and
// what is dispatched cannot drift apart.
VORAK_DECLARE_MODULE(network_risk)

namespace vorak::models::network_risk {

namespace {

// Several names share a function that receives just the rows, so the answer cannot show which
// alias was asked: "clearing_network" comes back with model "eisenberg_noe", and "debtrank" with
// "debt_rank". A new alias needs one more row here; a new model also needs its declaration in the
// module header.
constexpr ModelEntry kEntries[] = {
    {"eisenberg_noe", eisenberg_noe},
    {"clearing_network", eisenberg_noe},
    {"clearing_network_models", eisenberg_noe},
    {"debtrank", debt_rank},
    {"debt_rank", debt_rank},
    {"default_cascades", default_cascades},
    {"contagion", network_contagion},
    {"contagion_models", network_contagion},
    {"network_contagion", network_contagion},
    {"network_contagion_models", network_contagion},
    {"liquidity_spiral", liquidity_spiral},
    {"liquidity_spiral_models", liquidity_spiral},
    {"margin_spiral", liquidity_spiral},
    {"margin_spiral_models", liquidity_spiral},
    {"bank_run", bank_run},
    {"bank_run_models", bank_run},
    {"fire_sale", fire_sale},
    {"fire_sale_models", fire_sale},
    {"ses", systemic_expected_shortfall},
    {"systemic_expected_shortfall", systemic_expected_shortfall},
    {"mes_network", mes_systemic},
    {"mes_systemic", mes_systemic},
    {"covar_network", covar_systemic},
    {"covar_systemic", covar_systemic},
    {"srisk_network", srisk_systemic},
    {"srisk_systemic", srisk_systemic},
    {"furfine", furfine_model},
    {"furfine_model", furfine_model},
    {"financial_network", financial_network},
    {"interbank_network", financial_network},
    {"financial_network_models", financial_network},
};

constexpr ModuleTable kTable{"network_risk", "network/systemic risk", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// The task and the horizon are left unnamed because they have no influence here: the same name and
// rows are passed on whatever their values.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::network_risk
