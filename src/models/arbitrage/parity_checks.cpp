// No-arbitrage and parity checks on quoted prices and rates: carry of futures,
// index fair value, basis carry, covered interest and put-call parity, currency
// triangles, calendar spreads, yield butterflies and quotes on two venues.
// Nothing here models transaction costs, margins or borrowing limits.
#include <algorithm>
#include <cmath>

#include "models/arbitrage/arbitrage_models.hpp"
#include "models/runtime/finite_verdicts.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::arbitrage {

namespace {

struct CarryTrade {
    double futures_price;
    double theoretical_futures;
};

// Spot carried to the futures date. A missing futures price would read as 0
// and look like a futures far below its fair value: refused instead.
Expected<CarryTrade> carry_trade(DataRows rows) {
    const double spot = param_f64(rows, "spot", 0.0);
    const double futures_price = param_f64(rows, "futures_price", 0.0);
    const double cost_of_carry = param_f64(rows, "cost_of_carry", 0.05);
    const double time = param_f64(rows, "time", 1.0);
    if (spot <= 0.0 || time <= 0.0) return ModelError{"spot and time must be positive"};
    if (futures_price <= 0.0) return ModelError{"futures_price must be positive"};
    return CarryTrade{futures_price, spot * std::exp(cost_of_carry * time)};
}

ModelOutput carry_answer(const char* model, const CarryTrade& trade, double profit, const char* trade_name) {
    return ModelOutput{{"model", model},
                       {"actual_futures", num(trade.futures_price)},
                       {"theoretical_futures", num(trade.theoretical_futures)},
                       {"profit", num(profit)},
                       {"strategy", finite_exceeds(profit, 0.0) ? trade_name : "no_arbitrage"}};
}

}  // namespace

ModelResult cash_and_carry(DataRows rows) {
    Expected<CarryTrade> trade = carry_trade(rows);
    if (!trade) return trade.failure();
    return carry_answer("cash_and_carry", *trade, trade->futures_price - trade->theoretical_futures,
                        "buy_spot_sell_futures");
}

ModelResult reverse_cash_and_carry(DataRows rows) {
    Expected<CarryTrade> trade = carry_trade(rows);
    if (!trade) return trade.failure();
    return carry_answer("reverse_cash_and_carry", *trade, trade->theoretical_futures - trade->futures_price,
                        "sell_spot_buy_futures");
}

ModelResult index_arbitrage(DataRows rows) {
    const double index_price = param_f64(rows, "index_price", 0.0);
    const double futures_price = param_f64(rows, "futures_price", 0.0);
    const double rate = param_f64(rows, "rate", 0.05);
    const double dividend_yield = param_f64(rows, "dividend_yield", 0.02);
    const double time = param_f64(rows, "time", 1.0);
    if (index_price <= 0.0 || time <= 0.0) return ModelError{"index_price and time must be positive"};
    // A missing futures price would be a basis of the whole fair value.
    if (futures_price <= 0.0) return ModelError{"futures_price must be positive"};
    const double fair_value = index_price * std::exp((rate - dividend_yield) * time);
    const double basis = futures_price - fair_value;
    const double basis_pct = fair_value > 0.0 ? basis / fair_value * 100.0 : 0.0;
    return ModelOutput{{"model", "index_arbitrage"},
                       {"futures_price", num(futures_price)},
                       {"fair_value", num(fair_value)},
                       {"basis", num(basis)},
                       {"basis_pct", num(basis_pct)},
                       {"arbitrage_opportunity", finite_exceeds(std::abs(basis), 0.002 * index_price)}};
}

ModelResult basis_arbitrage(DataRows rows) {
    const double spot = param_f64(rows, "spot", 0.0);
    const double basis = param_f64(rows, "basis", 0.0);
    const double implied_repo = param_f64(rows, "implied_repo", 0.05);
    const double funding_rate = param_f64(rows, "funding_rate", 0.04);
    if (spot <= 0.0) return ModelError{"spot must be positive"};
    // 0.05 - 0.04 is 0.010000000000000002 in doubles, so the defaults carry positively.
    const double net_carry = implied_repo - funding_rate;
    return ModelOutput{{"model", "basis_arbitrage"},
                       {"basis", num(basis)},
                       {"basis_pct", num(basis / spot * 100.0)},
                       {"implied_repo", num(implied_repo)},
                       {"funding_rate", num(funding_rate)},
                       {"net_carry", num(net_carry)},
                       {"signal", finite_band_signal(net_carry, 0.01, "positive_carry", -0.01, "negative_carry",
                                                     "neutral")}};
}

ModelResult covered_interest_arbitrage(DataRows rows) {
    const double spot = param_f64(rows, "spot", 0.0);
    const double forward = param_f64(rows, "forward", 0.0);
    const double domestic_rate = param_f64(rows, "domestic_rate", 0.05);
    const double foreign_rate = param_f64(rows, "foreign_rate", 0.03);
    const double time = param_f64(rows, "time", 1.0);
    if (spot <= 0.0 || time <= 0.0) return ModelError{"spot and time must be positive"};
    const double carry = (domestic_rate - foreign_rate) * time;
    const double theoretical_forward = spot * std::exp(carry);
    // Without a quoted forward there is nothing to compare: no deviation.
    const double deviation = forward > 0.0 ? forward / theoretical_forward - 1.0 : 0.0;
    // A fair forward that overflowed leaves the quote at -100 % of it, a
    // finite figure that measures nothing: like one that underflowed, no trade.
    const bool opportunity =
        std::isfinite(theoretical_forward) && finite_exceeds(std::abs(deviation), 0.001);
    return ModelOutput{{"model", "covered_interest_arbitrage"},
                       {"actual_forward", num(forward)},
                       {"theoretical_forward", num(theoretical_forward)},
                       {"deviation_pct", num(100.0 * deviation)},
                       {"carry_pct", num(100.0 * carry)},
                       {"arbitrage_opportunity", opportunity}};
}

ModelResult put_call_parity(DataRows rows) {
    const double call_price = param_f64(rows, "call_price", 0.0);
    const double put_price = param_f64(rows, "put_price", 0.0);
    const double spot = param_f64(rows, "spot", 0.0);
    const double strike = param_f64(rows, "strike", 0.0);
    const double rate = param_f64(rows, "rate", 0.05);
    const double time = param_f64(rows, "time", 1.0);
    if (spot <= 0.0 || strike <= 0.0 || time <= 0.0) return ModelError{"spot, strike and time must be positive"};
    // A missing option price would read as a free option and show a mispricing.
    if (call_price <= 0.0 || put_price <= 0.0) return ModelError{"call_price and put_price must be positive"};
    const double pv_strike = strike * std::exp(-rate * time);
    const double mispricing = call_price - put_price - spot + pv_strike;
    return ModelOutput{{"model", "put_call_parity"},
                       {"implied_call", num(spot + put_price - pv_strike)},
                       {"implied_put", num(call_price - spot + pv_strike)},
                       {"mispricing", num(mispricing)},
                       {"abs_mispricing", num(std::abs(mispricing))},
                       {"arbitrage_opportunity", finite_exceeds(std::abs(mispricing), 0.01 * spot)}};
}

ModelResult triangular_arbitrage(DataRows rows) {
    // Only a rate that is a number counts; a fourth rate is not read.
    const Series rates = numbered_field_values(rows, "rate", 3);
    if (rates.size() < 3) return ModelError{"need rate1, rate2, rate3 for triangular arbitrage"};
    // One way round only: the product of the three conversions in turn.
    const double rate_product = rates[0] * rates[1] * rates[2];
    return ModelOutput{{"model", "triangular_arbitrage"},
                       {"rate_product", num(rate_product)},
                       {"profit_pct", num((rate_product - 1.0) * 100.0)},
                       {"arbitrage_opportunity", finite_exceeds(rate_product, 1.001)}};
}

ModelResult calendar_arbitrage(DataRows rows) {
    const double near_price = param_f64(rows, "near_price", 0.0);
    const double far_price = param_f64(rows, "far_price", 0.0);
    const double near_time = param_f64(rows, "near_time", 0.25);
    const double far_time = param_f64(rows, "far_time", 0.5);
    if (near_price <= 0.0 || far_price <= 0.0 || near_time <= 0.0 || far_time <= 0.0) {
        return ModelError{"prices and times must be positive"};
    }
    const double time_ratio = far_time / near_time;
    const double price_ratio = far_price / near_price;
    // One-sided band: any ratio above the time ratio sells, buying needs 5 % below it.
    const char* signal = finite_band_signal(price_ratio, time_ratio, "sell_calendar", 0.95 * time_ratio,
                                            "buy_calendar", "no_signal");
    return ModelOutput{{"model", "calendar_arbitrage"},
                       {"calendar_spread", num(far_price - near_price)},
                       {"time_ratio", num(time_ratio)},
                       {"price_ratio", num(price_ratio)},
                       {"signal", signal}};
}

ModelResult butterfly_arbitrage(DataRows rows) {
    const double wing1 = param_f64(rows, "wing1_yield", 0.0);
    const double body = param_f64(rows, "body_yield", 0.0);
    const double wing2 = param_f64(rows, "wing2_yield", 0.0);
    const double butterfly_yield = (wing1 + wing2) - (body + body);
    return ModelOutput{{"model", "butterfly_arbitrage"},
                       {"wing1", num(wing1)},
                       {"body", num(body)},
                       {"wing2", num(wing2)},
                       {"butterfly_yield", num(butterfly_yield)},
                       {"signal", finite_band_signal(butterfly_yield, 0.005, "sell_butterfly", -0.005, "buy_butterfly",
                                                     "no_signal")}};
}

ModelResult cross_exchange_arbitrage(DataRows rows) {
    const double bid = param_f64(rows, "bid", 0.0);
    const double ask = param_f64(rows, "ask", 0.0);
    const double other_bid = param_f64(rows, "other_bid", 0.0);
    const double other_ask = param_f64(rows, "other_ask", 0.0);
    if (bid <= 0.0 || other_ask <= 0.0) return ModelError{"bid and other_ask must be positive"};
    // A missing ask would be a free purchase here: refused. A missing other bid
    // only leaves nothing to sell there, and that direction's negative profit
    // already says so; the other direction still stands.
    if (ask <= 0.0) return ModelError{"ask must be positive"};
    const double buy_here_sell_there = other_bid - ask;
    const double buy_there_sell_here = bid - other_ask;
    const double max_profit = std::max(buy_here_sell_there, buy_there_sell_here);
    return ModelOutput{{"model", "cross_exchange_arbitrage"},
                       {"profit_direction_1", num(buy_here_sell_there)},
                       {"profit_direction_2", num(buy_there_sell_here)},
                       {"max_profit", num(max_profit)},
                       {"arbitrage_opportunity", finite_exceeds(max_profit, 0.0)}};
}

}  // namespace vorak::models::arbitrage
