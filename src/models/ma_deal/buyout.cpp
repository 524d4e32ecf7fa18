// Buyouts and what a buyer pays: the leveraged buyout in closed form, sources
// and uses, buyer multiples and a dividend recapitalisation. The buyout keeps
// its debt to the exit: no cash-flow schedule, no paydown, no iteration.
#include <cmath>

#include "models/ma_deal/ma_deal_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::ma_deal {

namespace {

// EBITDA times a buyer's multiple, with the multiple echoed.
ModelOutput buyer_value(DataRows rows, const char* model, const char* multiple_key, double multiple_default) {
    const double ebitda = param_f64(rows, "target_ebitda", 100.0);
    const double multiple = param_f64(rows, multiple_key, multiple_default);
    return ModelOutput{{"model", model}, {"implied_value", num(ebitda * multiple)}, {"multiple", num(multiple)}};
}

}  // namespace

ModelResult lbo(DataRows rows) {
    const double purchase_price = param_f64(rows, "purchase_price", 1000.0);
    const double equity = param_f64(rows, "equity", 300.0);
    const double exit_multiple = param_f64(rows, "exit_multiple", 8.0);
    const double exit_ebitda = param_f64(rows, "exit_ebitda", 150.0);
    const double hold_years = param_f64(rows, "hold_years", 5.0);
    const double debt = purchase_price - equity;
    const double exit_value = exit_multiple * exit_ebitda;
    // Without equity there is no multiple to speak of: 0, not an infinity.
    const double multiple_de = equity > 0.0 ? debt / equity : 0.0;
    const double moic = equity > 0.0 ? (exit_value - debt) / equity : 0.0;
    // The root of -equity + (exit_value - debt) / (1 + irr)^hold_years in closed form.
    const double irr = moic > 0.0 && hold_years > 0.0 ? std::pow(moic, 1.0 / hold_years) - 1.0 : 0.0;
    return ModelOutput{{"model", "lbo"},
                       {"purchase_price", num(purchase_price)},
                       {"equity", num(equity)},
                       {"debt", num(debt)},
                       {"multiple_de", num(multiple_de)},
                       {"exit_value", num(exit_value)},
                       {"moic", num(moic)},
                       {"irr", num(irr)}};
}

ModelResult sources_uses(DataRows rows) {
    const double sources = param_f64(rows, "sources", 1000.0);
    const double uses = param_f64(rows, "uses", 1000.0);
    return ModelOutput{{"model", "sources_uses"},
                       {"sources", num(sources)},
                       {"uses", num(uses)},
                       {"balanced", std::abs(sources - uses) < 0.01}};
}

ModelResult financial_buyer(DataRows rows) { return buyer_value(rows, "financial_buyer", "financial_multiple", 7.0); }

ModelResult strategic_buyer(DataRows rows) { return buyer_value(rows, "strategic_buyer", "strategic_multiple", 10.0); }

ModelResult dividend_recapitalization(DataRows rows) {
    const double debt = param_f64(rows, "debt", 500.0);
    const double new_debt = param_f64(rows, "new_debt", 100.0);
    // The whole new borrowing is paid out.
    return ModelOutput{{"model", "dividend_recapitalization"},
                       {"dividend", num(new_debt)},
                       {"total_debt", num(debt + new_debt)}};
}

}  // namespace vorak::models::ma_deal
