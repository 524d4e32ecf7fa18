// Valuation formulas solved in closed form for the growth, yield, return or
// premium that an observed price implies.
#include <algorithm>
#include <cmath>

#include "models/implied/implied_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::implied {

// The yearly growth that takes the free cash flow, in n years, to the cash
// flow whose Gordon terminal value equals the price.
ModelResult reverse_dcf(DataRows rows) {
    const double price = param_f64(rows, "price", 0.0);
    const double fcf = param_f64(rows, "free_cash_flow", 0.0);
    const double wacc = param_f64(rows, "wacc", 0.1);
    const double terminal_growth = param_f64(rows, "terminal_growth", 0.02);
    const Expected<std::uint64_t> years = param_count(rows, "projection_years", 5, kMaxLags);
    // The comparisons are negated so that a NaN input is refused too, since it fails every
    // comparison. Price and cash flow default to 0, so leaving either out ends here as well.
    if (!(fcf > 0.0) || !(price > 0.0) || !(wacc > 0.0)) return ModelError{"price, wacc, fcf must be positive"};
    // The spread wacc - terminal_growth is the Gordon denominator and must stay positive; the
    // message states the relation required, not the one found.
    if (terminal_growth >= wacc) return ModelError{"terminal_growth < wacc"};
    // This check has to come before *years is read below.
    if (!years) return years.failure();

    const double n = static_cast<double>(*years);
    // Solves price = fcf (1 + g)^n (1 + terminal_growth) / (wacc - terminal_growth) for (1 + g)^n.
    // With price 1000, cash flow 50, wacc 0.1, terminal growth 0.02 and 5 years, the ratio is 80 /
    // 51 = 1.569 and its fifth root gives a growth of about 0.094.
    const double ratio = (wacc - terminal_growth) * price / ((1.0 + terminal_growth) * fcf);
    const double growth = std::pow(ratio, 1.0 / n) - 1.0;
    // A terminal growth below -1 makes the ratio negative. Its fractional power is then NaN and
    // answers -1, while with one year the power is defined and the max holds the result at -1, a
    // total loss.
    return ModelOutput{{"model", "reverse_dcf"},
                       {"implied_growth_rate", num(std::isnan(growth) ? -1.0 : std::max(growth, -1.0))},
                       {"implied_terminal_value", num(price - fcf * n)}};
}

ModelResult reverse_ddm(DataRows rows) {
    const double price = param_f64(rows, "price", 0.0);
    const double dividend = param_f64(rows, "dividend_per_share", 0.0);
    const double cost_of_equity = param_f64(rows, "cost_of_equity", 0.1);
    if (!(dividend > 0.0) || !(price > 0.0) || !(cost_of_equity > 0.0)) {
        return ModelError{"price, dps, cost_of_equity must be positive"};
    }
    return ModelOutput{{"model", "reverse_ddm"},
                       {"implied_dividend_yield", num(dividend / price)},
                       {"implied_growth", num(cost_of_equity - dividend / price)}};
}

// The same growth formula as reverse_ddm, but a zero or absent dividend is accepted and the growth
// then equals the cost of equity.
ModelResult implied_growth_rate(DataRows rows) {
    const double price = param_f64(rows, "price", 0.0);
    const double dividend = param_f64(rows, "dividend_per_share", 0.0);
    const double cost_of_equity = param_f64(rows, "cost_of_equity", 0.1);
    if (!(price > 0.0) || !(cost_of_equity > 0.0)) return ModelError{"price and cost_of_equity must be positive"};
    return ModelOutput{{"model", "implied_growth_rate"}, {"implied_growth", num(cost_of_equity - dividend / price)}};
}

ModelResult reverse_lbo(DataRows rows) {
    const double entry_ev = param_f64(rows, "entry_ev", 0.0);
    const double exit_ev = param_f64(rows, "exit_ev", 0.0);
    const double equity = param_f64(rows, "equity_invested", 0.0);
    const double hold_years = param_f64(rows, "hold_years", 5.0);
    // Keeps the division by equity, the exponent 1 / hold_years and the base of the power all well
    // defined.
    if (!(hold_years > 0.0) || !(equity > 0.0) || !(entry_ev > 0.0) || !(exit_ev > 0.0)) {
        return ModelError{"entry_ev, exit_ev, equity_invested, hold_years must be positive"};
    }
    const double moic = exit_ev / equity;
    // With one payment in and one out, the yearly return needs no iteration: a multiple of 2 over
    // 5 years gives 2^(1/5) - 1, about 0.149. Fractional years work too.
    return ModelOutput{
        {"model", "reverse_lbo"}, {"moic", num(moic)}, {"implied_irr", num(std::pow(moic, 1.0 / hold_years) - 1.0)}};
}

// Cost of carry: forward = spot e^((rate - yield) time).
ModelResult implied_dividend(DataRows rows) {
    const double spot = param_f64(rows, "spot", 0.0);
    const double forward = param_f64(rows, "forward", 0.0);
    const double rate = param_f64(rows, "rate", 0.05);
    const double time = param_f64(rows, "time", 1.0);
    if (!(spot > 0.0) || !(time > 0.0)) return ModelError{"spot and time must be positive"};
    // A forward that is absent, not positive or NaN answers 0 instead of reaching the logarithm.
    // Spot 100, forward 102, rate 0.05 and one year give 0.05 - ln(1.02), about 0.030.
    const double yield = forward > 0.0 ? rate - std::log(forward / spot) / time : 0.0;
    return ModelOutput{{"model", "implied_dividend"}, {"implied_dividend_yield", num(yield)}};
}

// A plain difference with no range check: an expected return below the risk-free rate gives a
// negative premium.
ModelResult implied_risk_premium(DataRows rows) {
    const double expected = param_f64(rows, "expected_return", 0.1);
    const double risk_free = param_f64(rows, "risk_free_rate", 0.03);
    return ModelOutput{{"model", "implied_risk_premium"}, {"implied_risk_premium", num(expected - risk_free)}};
}

ModelResult reverse_merger_model(DataRows rows) {
    const double combined = param_f64(rows, "combined_value", 0.0);
    const double target = param_f64(rows, "target_value", 0.0);
    // A target of 100 within a combined value of 130 gives 0.3, and a combined value below the
    // target gives a negative premium. A target that is absent or not positive answers 0 rather
    // than dividing by it.
    const double premium = target > 0.0 ? (combined - target) / target : 0.0;
    return ModelOutput{{"model", "reverse_merger_model"}, {"implied_premium", num(premium)}};
}

}  // namespace vorak::models::implied
