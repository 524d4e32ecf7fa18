#pragma once
// Models of the corporate_analysis module: single-period cash-flow and
// working-capital forecasts, leverage degrees and break-even, economic profit,
// depreciation and tax charges, recurring revenue, customer and retention
// metrics, and a few planning figures.

#include "models/runtime/result.hpp"

namespace vorak::models::corporate_analysis {

// planning_figures.cpp
ModelResult cash_flow_forecast(DataRows rows);
ModelResult working_capital_forecast(DataRows rows);
ModelResult roic(DataRows rows);
ModelResult capex(DataRows rows);
ModelResult revenue_build(DataRows rows);
ModelResult three_statement(DataRows rows);
ModelResult depreciation(DataRows rows);
ModelResult tax_model(DataRows rows);

// leverage.cpp
ModelResult economic_profit(DataRows rows);
ModelResult financial_leverage(DataRows rows);
ModelResult operating_leverage(DataRows rows);
ModelResult cvp(DataRows rows);
ModelResult dtl(DataRows rows);

// customer_metrics.cpp
ModelResult mrr(DataRows rows);
ModelResult arr(DataRows rows);
ModelResult saas_metrics(DataRows rows);
ModelResult cac(DataRows rows);
ModelResult clv(DataRows rows);
ModelResult churn(DataRows rows);
ModelResult unit_economics(DataRows rows);
ModelResult cohort(DataRows rows);
ModelResult retention(DataRows rows);

}  // namespace vorak::models::corporate_analysis
