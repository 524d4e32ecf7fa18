// The names the arbitrage module accepts, each with its implementation.
#include "models/arbitrage/arbitrage_models.hpp"
#include "models/runtime/registry.hpp"

// Finds an arbitrage model by name and runs it on the caller's rows. dispatch and module_table
// share one constant table, so an entry added to kEntries reaches both, and no state here changes
// between calls.
VORAK_DECLARE_MODULE(arbitrage)

namespace vorak::models::arbitrage {

namespace {

// These targets take the rows alone, so none learns which name was asked: "stat_arb" and
// "statistical_arbitrage" both answer with model "statistical_arbitrage".
constexpr ModelEntry kEntries[] = {
    {"cash_and_carry", cash_and_carry},
    {"reverse_cash_and_carry", reverse_cash_and_carry},
    {"index_arbitrage", index_arbitrage},
    {"basis_arbitrage", basis_arbitrage},
    {"covered_interest_arbitrage", covered_interest_arbitrage},
    {"put_call_parity", put_call_parity},
    {"triangular_arbitrage", triangular_arbitrage},
    {"calendar_arbitrage", calendar_arbitrage},
    {"butterfly_arbitrage", butterfly_arbitrage},
    {"cross_exchange_arbitrage", cross_exchange_arbitrage},
    {"stat_arb", statistical_arbitrage},
    {"statistical_arbitrage", statistical_arbitrage},
    {"relative_value_arbitrage", relative_value_arbitrage},
    {"merger_arbitrage", merger_arbitrage},
    {"funding_arbitrage", funding_arbitrage},
    {"curve_arbitrage", curve_arbitrage},
    {"dispersion_arbitrage", dispersion_arbitrage},
    {"volatility_arbitrage", volatility_arbitrage},
    {"convertible_arbitrage", convertible_arbitrage},
};

constexpr ModuleTable kTable{"arbitrage", "arbitrage/relative value", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// Task and horizon are accepted but ignored; the models read their parameters from the rows.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::arbitrage
