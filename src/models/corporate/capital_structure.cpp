// Capital structure and payout: the debt tax shield against distress costs,
// Modigliani-Miller with taxes, Lintner's partial adjustment, the residual
// dividend and a buyback at one price. One period only: no dynamic model.
#include <algorithm>

#include "models/corporate/corporate_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::corporate {

// Five independent calculations on a firm's financing and payout. Each takes its inputs from the
// rows, works in plain doubles and writes the results through num; they share no state and need no
// order of calls. trade_off and modigliani_miller form the same shield, tax rate times debt, but
// only the first sets a distress cost against it.
ModelResult trade_off(DataRows rows) {
    const double tax = param_f64(rows, "tax_rate", 0.25);
    const double debt = param_f64(rows, "debt", 400.0);
    const double distress = param_f64(rows, "distress_cost", 0.02);
    const double shield = tax * debt;
    // Defaults: shield 0.25 * 400 = 100, cost 400 * 0.02 = 8, net 92. With positive debt the net
    // turns negative once the distress rate exceeds the tax rate.
    const double cost = debt * distress;
    return ModelOutput{{"model", "trade_off"},
                       {"pv_tax_shield", num(shield)},
                       {"pv_distress_cost", num(cost)},
                       {"net_benefit", num(shield - cost)}};
}

ModelResult modigliani_miller(DataRows rows) {
    const double unlevered = param_f64(rows, "unlevered_value", 1000.0);
    const double shield = param_f64(rows, "tax_rate", 0.25) * param_f64(rows, "debt", 400.0);
    return ModelOutput{{"model", "modigliani_miller"},
                       {"value_unlevered", num(unlevered)},
                       {"value_levered", num(unlevered + shield)},
                       {"tax_shield", num(shield)}};
}

ModelResult lintner(DataRows rows) {
    const double current = param_f64(rows, "current_dividend", 2.0);
    const double target = param_f64(rows, "earnings", 5.0) * param_f64(rows, "target_payout_ratio", 0.5);
    // Defaults: target 5 * 0.5 = 2.5, implied 0.2 * (2.5 - 2) + 2 = 2.1. The speed is not clamped,
    // so above 1 it overshoots the target.
    const double implied = param_f64(rows, "speed_of_adjustment", 0.2) * (target - current) + current;
    return ModelOutput{{"model", "lintner"}, {"target_dividend", num(target)}, {"implied_dividend", num(implied)}};
}

ModelResult residual_dividend(DataRows rows) {
    const double left = param_f64(rows, "earnings", 100.0) - param_f64(rows, "equity_budget", 60.0);
    // A budget of 120 against earnings of 100 pays 0, not -20. The argument order matters:
    // std::max(left, 0.0) keeps a NaN, the reverse would hide it as 0.
    return ModelOutput{{"model", "residual_dividend"}, {"residual_dividend", num(std::max(left, 0.0))}};
}

// Share counts stay fractional: nothing is rounded to whole shares.
ModelResult share_repurchase(DataRows rows) {
    const double shares = param_f64(rows, "shares", 1000.0);
    const double amount = param_f64(rows, "buyback_amount", 50.0);
    const double price = share_price(rows, 100.0);
    const double bought = guarded_quotient(amount, price);
    // The purchase is not capped at the shares outstanding, so a large enough buyback makes
    // new_shares negative.
    return ModelOutput{{"model", "share_repurchase"},
                       {"shares_repurchased", num(bought)},
                       {"new_shares", num(shares - bought)}};
}

}  // namespace vorak::models::corporate
