// Values and ratios from multiples: price and enterprise-value multiples, the
// PEG ratio, justified P/B and P/E, transaction and peer multiples and
// capitalised earnings. Divisions are unguarded (null on a zero divisor)
// except where a model names its own floor or guard.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "models/runtime/readers.hpp"
#include "models/valuation/valuation_models.hpp"

namespace vorak::models::valuation {

namespace {

// One member holding `numerator / the first-row number under key`.
ModelResult ratio_answer(std::string_view model, std::string_view member, double numerator, DataRows rows,
                         std::string_view key, double fallback) {
    const double denominator = param_f64(rows, key, fallback);
    return ModelOutput{{"model", model}, {member, num(numerator / denominator)}};
}

double price_of(DataRows rows) { return share_price(rows, 100.0); }
double enterprise_value_of(DataRows rows) { return param_f64(rows, "enterprise_value", 500.0); }

// Growth is in percentage points; a growth below 0.01 divides by 0.01.
double growth_adjusted(double pe, double growth) { return pe / std::max(growth, 0.01); }

}  // namespace

ModelResult pb(DataRows rows) { return ratio_answer("pb", "pb_ratio", price_of(rows), rows, "bvps", 50.0); }

ModelResult pe(DataRows rows) {
    const double eps = param_f64(rows, "eps", 5.0);
    const double ratio = std::fabs(eps) > 1e-10 ? price_of(rows) / eps : std::numeric_limits<double>::quiet_NaN();
    return ModelOutput{{"model", "pe"}, {"pe_ratio", num(ratio)}};
}

ModelResult ps(DataRows rows) { return ratio_answer("ps", "ps_ratio", price_of(rows), rows, "sps", 20.0); }
ModelResult pcf(DataRows rows) { return ratio_answer("pcf", "pcf_ratio", price_of(rows), rows, "cfps", 8.0); }
ModelResult pfcf(DataRows rows) { return ratio_answer("pfcf", "pfcf_ratio", price_of(rows), rows, "fcfps", 6.0); }

ModelResult ev_fcf(DataRows rows) {
    return ratio_answer("ev_fcf", "multiple", enterprise_value_of(rows), rows, "fcf", 40.0);
}
ModelResult ev_ebit(DataRows rows) {
    return ratio_answer("ev_ebit", "multiple", enterprise_value_of(rows), rows, "ebit", 40.0);
}
ModelResult ev_sales(DataRows rows) {
    return ratio_answer("ev_sales", "multiple", enterprise_value_of(rows), rows, "sales", 200.0);
}
ModelResult ev_ebitda(DataRows rows) {
    return ratio_answer("ev_ebitda", "multiple", enterprise_value_of(rows), rows, "ebitda", 50.0);
}
ModelResult ev_multiples(DataRows rows) {
    return ratio_answer("ev_multiples", "ev_ebitda", enterprise_value_of(rows), rows, "ebitda", 50.0);
}

ModelResult peg(DataRows rows) {
    const double ratio = growth_adjusted(param_f64(rows, "pe", 15.0), param_f64(rows, "growth", 10.0));
    // A ratio of exactly 1 counts as overvalued.
    return ModelOutput{{"model", "peg"}, {"peg_ratio", num(ratio)}, {"fair_value", ratio < 1.0 ? "undervalued" : "overvalued"}};
}

ModelResult growth_adjusted_multiples(DataRows rows) {
    const double ratio = growth_adjusted(param_f64(rows, "pe", 15.0), param_f64(rows, "g", 10.0));
    return ModelOutput{{"model", "growth_adjusted_multiples"}, {"peg", num(ratio)}};
}

ModelResult justified_pb(DataRows rows) {
    const double roe = param_f64(rows, "roe", 0.12);
    const double ke = param_f64(rows, "ke", 0.10);
    const double g = param_f64(rows, "g", 0.03);
    if (g >= ke) return ModelError{"ke must be > g"};
    // (roe - g) / (ke - g) written through the retention ratio 1 - g / roe; below
    // an roe of 0.01 only the retention term is floored.
    const double value = roe * (1.0 - g / std::max(roe, 0.01)) / (ke - g);
    return ModelOutput{{"model", "justified_pb"}, {"justified_pb", num(value)}};
}

ModelResult justified_pe(DataRows rows) {
    const double payout_ratio = param_f64(rows, "payout_ratio", 0.6);
    const double g = param_f64(rows, "g", 0.03);
    const double ke = param_f64(rows, "ke", 0.10);
    if (g >= ke) return ModelError{"ke must be > g"};
    // The leading P/E: price over next year's earnings, so no (1 + g) factor.
    return ModelOutput{{"model", "justified_pe"}, {"justified_pe", num(payout_ratio / (ke - g))}};
}

ModelResult precedent_transactions(DataRows rows) {
    const double multiple = param_f64(rows, "transaction_ev_multiple", 12.0);
    const double metric = param_f64(rows, "metric", 100.0);
    return ModelOutput{{"model", "precedent_transactions"}, {"enterprise_value", num(multiple * metric)}};
}

ModelResult comparable(DataRows rows) {
    const double peer_pe = param_f64(rows, "peer_pe", 15.0);
    const double earnings = param_f64(rows, "earnings", 5.0);
    return ModelOutput{{"model", "comparable"},
                       {"fair_value", num(peer_pe * earnings)},
                       {"peer_pe", num(peer_pe)},
                       {"earnings", num(earnings)}};
}

ModelResult capitalized_earnings(DataRows rows) {
    return ratio_answer("capitalized_earnings", "fair_value", param_f64(rows, "earnings", 5.0), rows, "ke", 0.1);
}

}  // namespace vorak::models::valuation
