// The acquirer's view of a deal: earnings per share before and after a part
// stock purchase, synergies after tax, goodwill, the expected earn-out and
// the merger-arbitrage spread. No financing cost is charged on the cash part,
// and the earn-out probability is taken as given (not clamped).
#include "models/ma_deal/ma_deal_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::ma_deal {

ModelResult accretion_dilution(DataRows rows) {
    const double target_pe = param_f64(rows, "target_pe", 12.0);
    const double acquirer_earnings = param_f64(rows, "acquirer_earnings", 100.0);
    const double deal_value = param_f64(rows, "deal_value", 500.0);
    const double deal_mix = param_f64(rows, "deal_mix", 0.5);
    const double acquirer_shares = param_f64(rows, "acquirer_shares", 100.0);
    const double acquirer_price = param_f64(rows, "acquirer_price", 10.0);
    const double eps_before = acquirer_earnings / acquirer_shares;
    const double new_shares = deal_mix * deal_value / acquirer_price;
    const double total_shares = acquirer_shares + new_shares;
    const double combined_eps =
        total_shares > 0.0 ? (acquirer_earnings + deal_value / target_pe) / total_shares : 0.0;
    return ModelOutput{{"model", "accretion_dilution"},
                       {"acquirer_eps_before", num(eps_before)},
                       {"combined_eps", num(combined_eps)},
                       // Equal is not accretive; a NaN compares false.
                       {"is_accretive", combined_eps > eps_before}};
}

ModelResult cost_synergy(DataRows rows) {
    const double savings = param_f64(rows, "cost_savings", 30.0);
    const double tax_rate = param_f64(rows, "tax_rate", 0.25);
    return ModelOutput{{"model", "cost_synergy"}, {"after_tax_savings", num(savings * (1.0 - tax_rate))}};
}

ModelResult revenue_synergy(DataRows rows) {
    const double revenue = param_f64(rows, "revenue_synergy", 50.0);
    const double cost = param_f64(rows, "cost_synergy", 30.0);
    const double tax_rate = param_f64(rows, "tax_rate", 0.25);
    return ModelOutput{{"model", "revenue_synergy"},
                       {"revenue_synergy", num(revenue)},
                       {"cost_synergy", num(cost)},
                       {"after_tax_value", num((1.0 - tax_rate) * (cost + revenue))}};
}

ModelResult ppa(DataRows rows) {
    const double fair_value = param_f64(rows, "fair_value", 800.0);
    const double book_value = param_f64(rows, "book_value", 500.0);
    // A bargain purchase gives negative goodwill; it is not floored.
    return ModelOutput{{"model", "ppa"}, {"goodwill", num(fair_value - book_value)}};
}

ModelResult earnout(DataRows rows) {
    const double upfront = param_f64(rows, "upfront", 700.0);
    const double contingent = param_f64(rows, "earnout", 300.0);
    const double probability = param_f64(rows, "probability_earnout", 0.5);
    const double expected = contingent * probability;
    return ModelOutput{{"model", "earnout"},
                       {"upfront", num(upfront)},
                       {"expected_earnout", num(expected)},
                       {"expected_total", num(upfront + expected)}};
}

ModelResult merger_arbitrage(DataRows rows) {
    const double offer_price = param_f64(rows, "offer_price", 50.0);
    const double price = share_price(rows, 45.0);
    const double spread = (offer_price - price) / price;
    // Annualised as twelve times the spread, as if the deal closed in a month.
    return ModelOutput{{"model", "merger_arbitrage"}, {"spread", num(spread)}, {"annualized_spread", num(spread * 12.0)}};
}

}  // namespace vorak::models::ma_deal
