// The names the performance module accepts, each with its implementation.
#include "models/performance/performance_models.hpp"
#include "models/runtime/registry.hpp"

// Connects performance-metric names to the functions that compute them from the rows, through one
// constant table used by both dispatch and module_table. Several short and long names share a
// function, and the reply carries that function's label: "pain_index" runs pain_ratio and comes
// back as "pain_ratio".
VORAK_DECLARE_MODULE(performance)

namespace vorak::models::performance {

namespace {

// "max_drawdown", "mdd" and "tracking_error" are answered first by earlier
// modules of the chain; these entries answer when those fail on the data.
constexpr ModelEntry kEntries[] = {
    {"sharpe", sharpe_ratio},
    {"sharpe_ratio", sharpe_ratio},
    {"sortino", sortino_ratio},
    {"sortino_ratio", sortino_ratio},
    {"treynor", treynor_ratio},
    {"treynor_ratio", treynor_ratio},
    {"m2", m2_measure},
    {"m2_measure", m2_measure},
    {"m_squared", m2_measure},
    {"modigliani_modigliani", m2_measure},
    {"max_drawdown", max_drawdown},
    {"mdd", max_drawdown},
    {"calmar", calmar_ratio},
    {"calmar_ratio", calmar_ratio},
    {"sterling", sterling_ratio},
    {"sterling_ratio", sterling_ratio},
    {"burke", burke_ratio},
    {"burke_ratio", burke_ratio},
    {"gain_to_pain", gain_to_pain_ratio},
    {"gain_to_pain_ratio", gain_to_pain_ratio},
    {"gpr", gain_to_pain_ratio},
    {"ulcer_index", ulcer_index},
    {"pain_index", pain_ratio},
    {"pain_ratio", pain_ratio},
    {"te", tracking_error},
    {"tracking_error", tracking_error},
    {"ir", information_ratio},
    {"information_ratio", information_ratio},
    {"appraisal_ratio", appraisal_ratio},
    {"upside_capture", upside_capture},
    {"upside_capture_ratio", upside_capture},
    {"downside_capture", downside_capture},
    {"downside_capture_ratio", downside_capture},
    {"jensen_alpha", jensen_alpha},
    {"active_share", active_share},
    {"omega", omega_ratio},
    {"omega_ratio", omega_ratio},
    {"profit_factor", profit_factor},
    {"expectancy", expectancy},
    {"trade_expectancy", expectancy},
    {"kelly_growth", kelly_growth_rate},
    {"kelly_growth_rate", kelly_growth_rate},
};

// Must follow kEntries, which it takes as its list of names; the file-local linkage keeps it apart
// from the kTable of other modules.
constexpr ModuleTable kTable{"performance", "performance metrics", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// Task and horizon are ignored, so the measures depend on the rows alone once the name has picked
// one.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // The result is returned untouched, so a failure from a measure, such as unreadable close
    // prices in calmar_ratio, is not replaced by a default figure here.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::performance
