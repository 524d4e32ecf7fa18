// The names the corporate_analysis module accepts, each with its implementation.
#include "models/corporate_analysis/corporate_analysis_models.hpp"
#include "models/runtime/registry.hpp"

// Routes a model name to the function that computes its answer. Control enters at dispatch, which
// hands the name and the rows, together with kTable, to dispatch_table; kTable wraps kEntries,
// where several aliases can share one function. The functions take only the rows, so none of them
// learns which alias was asked for and each writes its own label: "zbb" and "budget" both run
// cash_flow_forecast, which labels its answer "cash_flow_forecast". The tables are compile-time
// constants, so calls share no state that changes.
VORAK_DECLARE_MODULE(corporate_analysis)

namespace vorak::models::corporate_analysis {

namespace {

// Every planning and budgeting name answers the same single-period forecast.
constexpr ModelEntry kEntries[] = {
    {"cash_flow_forecast", cash_flow_forecast},
    {"cf_forecast", cash_flow_forecast},
    {"liquidity_forecast", cash_flow_forecast},
    {"liquidity_forecast_model", cash_flow_forecast},
    {"rolling_forecast", cash_flow_forecast},
    {"rolling_forecast_model", cash_flow_forecast},
    {"budget", cash_flow_forecast},
    {"budget_model", cash_flow_forecast},
    {"zbb", cash_flow_forecast},
    {"zero_based_budgeting", cash_flow_forecast},
    {"zero_based_budgeting_model", cash_flow_forecast},
    {"abc", cash_flow_forecast},
    {"activity_based_costing", cash_flow_forecast},
    {"activity_based_costing_models", cash_flow_forecast},
    {"scenario", cash_flow_forecast},
    {"scenario_model", cash_flow_forecast},
    {"sensitivity", cash_flow_forecast},
    {"sensitivity_model", cash_flow_forecast},
    {"sensitivity_model_corp", cash_flow_forecast},
    {"driver_based", cash_flow_forecast},
    {"driver_based_forecasting", cash_flow_forecast},
    {"driver_based_forecasting_models", cash_flow_forecast},
    {"mc_business", cash_flow_forecast},
    {"monte_carlo_business", cash_flow_forecast},
    {"monte_carlo_business_model", cash_flow_forecast},
    {"working_capital_forecast", working_capital_forecast},
    {"wc_forecast", working_capital_forecast},
    {"economic_profit", economic_profit},
    {"economic_profit_model_corp", economic_profit},
    {"eva", economic_profit},
    {"eva_corp", economic_profit},
    {"eva_model_corp", economic_profit},
    {"financial_leverage", financial_leverage},
    {"financial_leverage_model", financial_leverage},
    {"degree_of_financial_leverage", financial_leverage},
    {"dfl", financial_leverage},
    {"operating_leverage", operating_leverage},
    {"operating_leverage_model", operating_leverage},
    {"degree_of_operating_leverage", operating_leverage},
    {"dol", operating_leverage},
    {"cvp", cvp},
    {"cost_volume_profit", cvp},
    {"cost_volume_profit_model", cvp},
    {"breakeven", cvp},
    {"breakeven_model", cvp},
    {"break_even", cvp},
    {"break_even_model", cvp},
    {"contribution_margin", cvp},
    {"contribution_margin_model", cvp},
    {"dtl", dtl},
    {"degree_of_total_leverage", dtl},
    {"degree_of_total_leverage_models", dtl},
    {"depreciation", depreciation},
    {"depreciation_model", depreciation},
    {"mrr", mrr},
    {"mrr_model", mrr},
    {"monthly_recurring_revenue", mrr},
    {"tax_model", tax_model},
    {"cohort", cohort},
    {"cohort_model", cohort},
    {"retention", retention},
    {"retention_model", retention},
    {"arr", arr},
    {"arr_model", arr},
    {"annual_recurring_revenue", arr},
    {"saas_metrics", saas_metrics},
    {"saas_metrics_model", saas_metrics},
    {"subscription_revenue", saas_metrics},
    {"subscription_revenue_model", saas_metrics},
    {"cac", cac},
    {"customer_acquisition_cost", cac},
    {"customer_acquisition_cost_model", cac},
    {"clv", clv},
    {"customer_lifetime_value", clv},
    {"customer_lifetime_value_model", clv},
    {"churn", churn},
    {"churn_model", churn},
    {"unit_economics", unit_economics},
    {"unit_economics_model", unit_economics},
    {"roic", roic},
    {"roic_model", roic},
    {"roic_model_corp", roic},
    {"capex", capex},
    {"capex_model", capex},
    {"capex_forecast", capex},
    {"revenue_build", revenue_build},
    {"revenue_build_model", revenue_build},
    {"three_statement", three_statement},
    {"three_statement_model", three_statement},
    {"integrated_financial", three_statement},
};

// Ties the module's name, the same word as the namespace and the macro argument above, to a
// readable title and the entries. Being constexpr, it needs kEntries defined before it and is
// ready before any dynamic initialisation runs.
constexpr ModuleTable kTable{"corporate_analysis", "corporate/business analysis", kEntries};

}  // namespace

// The reference stays valid for the whole run, since kTable has static storage; it is const, so
// callers can read the entries but not add to them.
const ModuleTable& module_table() { return kTable; }

// The task and the horizon are accepted but left unnamed, because these models cover a single
// period: a horizon of 1 and one of 12 give the same forecast.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // For example, "eva" leads to economic_profit, which with a roic of 0.12, a wacc of 0.08 and
    // 1000 of invested capital answers 1000 x (0.12 - 0.08) = 40.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::corporate_analysis
