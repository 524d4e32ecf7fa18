#pragma once
// Models of the accounting_valuation module: equity values from accounting
// figures (residual income, dividends, earnings power, abnormal earnings and
// their growth, discounted free cash flow, book value) and the surplus and
// earnings-quality identities.

#include "models/runtime/result.hpp"

namespace vorak::models::accounting_valuation {

// residual_income.cpp
ModelResult ohlson_model(DataRows rows);
ModelResult abnormal_earnings(DataRows rows);
ModelResult abnormal_earnings_growth(DataRows rows);

// equity_values.cpp
ModelResult dividend_capitalization(DataRows rows);
ModelResult earnings_power_value(DataRows rows);
ModelResult cash_flow_valuation(DataRows rows);
ModelResult book_value_valuation(DataRows rows);

// book_identities.cpp
ModelResult clean_surplus(DataRows rows);
ModelResult dirty_surplus(DataRows rows);
ModelResult earnings_quality(DataRows rows);

}  // namespace vorak::models::accounting_valuation
