// The names the accounting_valuation module accepts, each with its implementation.
#include "models/accounting_valuation/accounting_valuation_models.hpp"
#include "models/runtime/registry.hpp"

// Routes the model names of the accounting_valuation module to their valuation functions. A call
// to dispatch goes through dispatch_table with the constant kTable, and the function chosen sees
// only the rows.
VORAK_DECLARE_MODULE(accounting_valuation)

namespace vorak::models::accounting_valuation {

namespace {

// Names listed with the same function are pure aliases: the function is not told which one was
// asked, so they share its inputs, defaults and errors.
constexpr ModelEntry kEntries[] = {
    {"ohlson_model", ohlson_model},
    {"ri_valuation", ohlson_model},
    {"feltham_ohlson", ohlson_model},
    {"feltham_ohlson_model", ohlson_model},
    {"penman_valuation", ohlson_model},
    {"residual_income_valuation", ohlson_model},
    {"dividend_capitalization", dividend_capitalization},
    {"epv", earnings_power_value},
    {"earnings_power_value", earnings_power_value},
    {"aeg_model", abnormal_earnings_growth},
    {"abnormal_earnings_growth", abnormal_earnings_growth},
    {"abnormal_earnings", abnormal_earnings},
    {"abnormal_earnings_model", abnormal_earnings},
    {"clean_surplus", clean_surplus},
    {"clean_surplus_models", clean_surplus},
    {"dirty_surplus", dirty_surplus},
    {"dirty_surplus_models", dirty_surplus},
    {"earnings_quality", earnings_quality},
    {"earnings_quality_models", earnings_quality},
    {"cash_flow_valuation", cash_flow_valuation},
    {"book_value_valuation", book_value_valuation},
};

constexpr ModuleTable kTable{"accounting_valuation", "accounting valuation", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// Neither the task nor the horizon reaches the model; cash_flow_valuation, for one, takes its
// number of years from the rows.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::accounting_valuation
