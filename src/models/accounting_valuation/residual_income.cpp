// Equity values from book value and earnings above the cost of equity:
// residual income (Ohlson), abnormal earnings and abnormal earnings growth,
// each a perpetuity. No multi-period forecast is read.
#include <limits>

#include "models/accounting_valuation/accounting_valuation_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::accounting_valuation {

namespace {

// Book value plus a perpetuity of `excess` discounted at `rate`. At a rate of
// (almost) 0 or below, a non-zero excess growing without discount has no
// finite value (null) and no excess leaves the book value.
double book_plus_perpetuity(double book, double excess, double rate) {
    if (rate > 1e-10) return book + excess / rate;
    return excess == 0.0 ? book : std::numeric_limits<double>::quiet_NaN();
}

double cost_of_equity(DataRows rows) { return param_f64(rows, "cost_of_equity", 0.1); }

}  // namespace

ModelResult ohlson_model(DataRows rows) {
    const double book = param_f64(rows, "book_value_per_share", 0.0);
    const double eps = param_f64(rows, "earnings_per_share", 0.0);
    const double roe = param_f64(rows, "roe", 0.1);
    const double r = cost_of_equity(rows);
    const double residual = eps - r * book;
    // Residual income grows at roe: its perpetuity is discounted at r - roe.
    const double value = book_plus_perpetuity(book, residual, r - roe);
    return ModelOutput{{"model", "ohlson_model"},
                       {"value_per_share", num(value)},
                       {"residual_income", num(residual)},
                       {"book_value", num(book)}};
}

ModelResult abnormal_earnings(DataRows rows) {
    const double book = param_f64(rows, "book_value", 0.0);
    const double earnings = param_f64(rows, "earnings", 0.0);
    const double r = cost_of_equity(rows);
    const double charge = book * r;
    const double abnormal = earnings - charge;
    return ModelOutput{{"model", "abnormal_earnings"},
                       {"abnormal_earnings", num(abnormal)},
                       {"equity_charge", num(charge)},
                       {"value", num(book_plus_perpetuity(book, abnormal, r))}};
}

ModelResult abnormal_earnings_growth(DataRows rows) {
    const double eps = param_f64(rows, "earnings_per_share", 0.0);
    const double g = param_f64(rows, "growth_rate", 0.05);
    const double r = cost_of_equity(rows);
    if (r <= 0.0) return ModelError{"cost_of_equity must be positive"};
    // Abnormal earnings growth is the cum-dividend growth above the required
    // one, (g - r) eps, held from year 2 on; "book_value_per_share" is accepted
    // but a growth model charges normal earnings on earnings, not on book value.
    const double growth = (g - r) * eps;
    const double value = eps / r + growth / (r * r);
    return ModelOutput{{"model", "abnormal_earnings_growth"}, {"value_per_share", num(value)}};
}

}  // namespace vorak::models::accounting_valuation
