// The terms of one venture round: the liquidation preference at exit, the
// venture-capital method's valuations and the investor's share of the cap
// table. One class of preferred stock, one round, no option pool or ratchet.
#include <algorithm>

#include "models/pe_vc/pe_vc_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::pe_vc {

// The participation flag is reported but moves no amount: common receives
// what is left after the preference either way.
ModelResult waterfall(DataRows rows) {
    const double exit_value = param_f64(rows, "exit_value", 10000000.0);
    const double preference = param_f64(rows, "pref_multiple", 1.0) * param_f64(rows, "investment", 3000000.0);
    return ModelOutput{{"model", "waterfall"},
                       {"liquidation_preference", num(preference)},
                       {"remaining_for_common", num(std::max(exit_value - preference, 0.0))},
                       {"participating", param_f64(rows, "participating", 1.0) > 0.0}};
}

// The exit value discounted by the target multiple is the post-money value;
// the investor's fraction f of it is the investment, the rest the pre-money.
ModelResult vc_method(DataRows rows) {
    const double exit_value = param_f64(rows, "exit_value", 1000000.0);
    const double target_multiple = param_f64(rows, "desired_return", 10.0);
    const double ownership = param_f64(rows, "ownership", 0.2);
    const bool owns = ownership > 0.0;
    const double post = owns ? exit_value / target_multiple : 0.0;
    const double pre = owns ? (1.0 - ownership) * exit_value / target_multiple : 0.0;
    return ModelOutput{{"model", "vc_method"},
                       {"pre_money_valuation", num(pre)},
                       {"post_money_valuation", num(post)},
                       {"target_exit", num(exit_value)}};
}

ModelResult cap_table(DataRows rows) {
    const double pre = param_f64(rows, "pre_money", 5000000.0);
    const double investment = param_f64(rows, "investment", 1000000.0);
    const double post = pre + investment;
    return ModelOutput{{"model", "cap_table"},
                       {"pre_money", num(pre)},
                       {"investment", num(investment)},
                       {"post_money", num(post)},
                       {"investor_ownership", num(investment / post)}};
}

}  // namespace vorak::models::pe_vc
