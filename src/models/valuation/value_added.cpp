// Value created above the cost of capital: residual income on book value,
// economic value added and market value added. One period each; no forecast
// of future residual incomes.
#include "models/runtime/readers.hpp"
#include "models/valuation/valuation_models.hpp"

namespace vorak::models::valuation {

ModelResult residual_income(DataRows rows) {
    const double book_value = param_f64(rows, "book_value", 100.0);
    const double roe = param_f64(rows, "roe", 0.12);
    const double ke = param_f64(rows, "ke", 0.1);
    const double income = (roe - ke) * book_value;
    // The residual income is capitalised at ke + 0.01, a fixed margin over the
    // cost of equity (ke = -0.01 divides by zero and answers null).
    const double fair_value = book_value + income / (ke + 0.01);
    return ModelOutput{{"model", "residual_income"}, {"fair_value", num(fair_value)}, {"book_value", num(book_value)},
                       {"residual_income", num(income)},  {"roe", num(roe)},
                       {"ke", num(ke)}};
}

ModelResult eva(DataRows rows) {
    const double invested_capital = param_f64(rows, "invested_capital", 1000.0);
    const double roic = param_f64(rows, "roic", 0.12);
    const double wacc = param_f64(rows, "wacc", 0.08);
    // The spread first, then the capital: the digits of the answer depend on it.
    const double economic_profit = (roic - wacc) * invested_capital;
    return ModelOutput{{"model", "eva"},
                       {"economic_profit", num(economic_profit)},
                       {"invested_capital", num(invested_capital)},
                       {"roic", num(roic)},
                       {"wacc", num(wacc)}};
}

ModelResult mva(DataRows rows) {
    const double market_value = param_f64(rows, "market_value", 500.0);
    const double invested_capital = param_f64(rows, "invested_capital", 400.0);
    return ModelOutput{{"model", "mva"}, {"mva", num(market_value - invested_capital)}};
}

}  // namespace vorak::models::valuation
