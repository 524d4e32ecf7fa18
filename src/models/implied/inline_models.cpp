// The implied module's small models: implied volatility, default
// probability, repo rate, cost of capital, hazard rate, funding spread and
// terminal value, and the parameter, moment and curve calibrations.
#include <cmath>

#include "models/implied/black_scholes_solver.hpp"
#include "models/implied/implied_models.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::implied {

// Answers small inverse questions, mostly in one closed formula, and summarises short lists of
// numbered inputs. Each function reads its parameters from the rows with defaults, rejects values
// its formula cannot take, and returns labelled numbers. Implied volatility is the one that
// iterates, handing its quote to the Black-Scholes solver. The functions keep no state and do not
// call one another.
ModelResult implied_volatility(DataRows rows) {
    // An absent option_price reads as 0, which cannot exceed the lower price bound, so the solver
    // answers with an error instead of a volatility.
    const OptionQuote quote = read_option_quote(rows, param_flag(rows, "is_call", true));
    // 0.25 is only the first guess; if Newton's steps from it do not reprice the quote, the solver
    // restarts from a point of its own.
    Expected<double> sigma = solve_implied_volatility(quote, 0.25);
    if (!sigma) return sigma.failure();
    return ModelOutput{{"model", "implied_volatility"},
                       {"implied_volatility", num(*sigma)},
                       {"option_price", num(quote.price)},
                       {"type", quote.is_call ? "call" : "put"}};
}

ModelResult implied_default_probability(DataRows rows) {
    const double spread = param_f64(rows, "credit_spread", 0.02);
    const double recovery = param_f64(rows, "recovery_rate", 0.4);
    const double time = param_f64(rows, "time", 1.0);
    // Recovery of 1 would divide by zero and more would flip the sign of the hazard. The negated
    // test on time also turns away NaN.
    if (recovery >= 1.0 || !(time > 0.0)) return ModelError{"time must be positive; recovery < 1"};
    return ModelOutput{{"model", "implied_default_probability"},
                       {"probability_of_default", num(1.0 - std::exp(time * (-spread) / (1.0 - recovery)))},
                       {"annualized_pd", num(1.0 - std::exp(-spread / (1.0 - recovery)))}};
}

// The continuously compounded rate that carries spot to the futures price: 100 to 105 over one
// year gives ln(1.05), about 4.88 %.
ModelResult implied_repo(DataRows rows) {
    const double spot = param_f64(rows, "spot", 0.0);
    const double futures = param_f64(rows, "futures_price", 0.0);
    const double time = param_f64(rows, "time", 1.0);
    // Spot defaults to 0, so leaving it out ends here rather than in a division by zero.
    if (!(spot > 0.0) || !(time > 0.0)) return ModelError{"spot and time must be positive"};
    return ModelOutput{{"model", "implied_repo"}, {"implied_repo_rate", num(std::log(futures / spot) / time)}};
}

// Dividend yield plus constant growth. The dividend is used as given, not grown by a year first: 2
// on a price of 50 with growth 0.03 gives 0.07.
ModelResult implied_cost_of_capital(DataRows rows) {
    const double price = param_f64(rows, "price", 0.0);
    const double dividend = param_f64(rows, "dividend_per_share", 0.0);
    const double growth = param_f64(rows, "growth_rate", 0.03);
    if (!(price > 0.0)) return ModelError{"price must be positive"};
    return ModelOutput{{"model", "implied_cost_of_capital"}, {"implied_cost", num(dividend / price + growth)}};
}

// The same yearly hazard that implied_default_probability puts in its exponent, so no time is
// needed.
ModelResult implied_hazard_rate(DataRows rows) {
    const double spread = param_f64(rows, "credit_spread", 0.02);
    const double recovery = param_f64(rows, "recovery_rate", 0.4);
    if (recovery >= 1.0) return ModelError{"recovery must be < 1"};
    return ModelOutput{{"model", "implied_hazard_rate"}, {"hazard_rate", num(spread / (1.0 - recovery))}};
}

// A plain difference that keeps its sign: a swap rate below the OIS rate gives a negative spread.
ModelResult implied_funding(DataRows rows) {
    const double swap = param_f64(rows, "swap_rate", 0.05);
    const double ois = param_f64(rows, "ois_rate", 0.04);
    return ModelOutput{{"model", "implied_funding"},
                       {"implied_funding_spread", num(swap - ois)},
                       {"swap_rate", num(swap)},
                       {"ois_rate", num(ois)}};
}

// What the price leaves after the present value of the cash flows, so the result is itself a
// present value. Price 100 less 40 gives 60; it turns negative when the flows exceed the price.
ModelResult implied_terminal_value(DataRows rows) {
    const double price = param_f64(rows, "price", 0.0);
    const double pv_fcfs = param_f64(rows, "pv_fcfs", 0.0);
    return ModelOutput{{"model", "implied_terminal_value"}, {"implied_terminal_value", num(price - pv_fcfs)}};
}

// Returns the parameters supplied, or their defaults, without fitting them to quotes.
ModelResult sv_calibration(DataRows rows) {
    return ModelOutput{{"model", "sv_calibration"},
                       {"kappa", num(param_f64(rows, "kappa", 2.0))},
                       {"theta", num(param_f64(rows, "theta", 0.04))},
                       {"sigma_v", num(param_f64(rows, "sigma_v", 0.3))},
                       {"rho", num(param_f64(rows, "rho", -0.7))}};
}

// Sums the squared moments with equal weight. Moments 0.1 and -0.1 give an objective of 0.02 but a
// mean of 0, because signs cancel only in the mean.
ModelResult gmm_calibration(DataRows rows) {
    const Series moments = numbered_field_values(rows, "moment", kNumberedFieldCount);
    if (moments.empty()) return ModelError{"need at least one momentN value"};
    double squares = 0.0;
    for (double m : moments) squares += m * m;
    return ModelOutput{
        {"model", "gmm_calibration"}, {"objective_value", num(squares)}, {"mean_moment", num(mean(moments))}};
}

// Works on price levels, not returns, and uses the population deviation: 100 and 102 give mean 101
// and deviation 1.
ModelResult parameter_inference(DataRows rows) {
    const Series prices = numbered_field_values(rows, "price", kNumberedFieldCount);
    if (prices.size() < 2) return ModelError{"need at least 2 price values"};
    return ModelOutput{
        {"model", "parameter_inference"}, {"mean", num(mean(prices))}, {"std", num(population_std(prices))}};
}

ModelResult ir_curve_calibration(DataRows rows) {
    const Series maturities = numbered_field_values(rows, "t", kNumberedFieldCount);
    const Series rates = numbered_field_values(rows, "r", kNumberedFieldCount);
    // Only the counts are compared; the order of the maturities is not checked.
    if (maturities.empty() || maturities.size() != rates.size()) return ModelError{"need matching tN and rN values"};
    // The points go back as read, and the mean weighs each rate equally whatever its maturity.
    return ModelOutput{{"model", "ir_curve_calibration"},
                       {"maturities", num_array(maturities)},
                       {"rates", num_array(rates)},
                       {"mean_rate", num(mean(rates))}};
}

// Reports the spreads and their plain average; they are not converted to hazard rates.
ModelResult credit_curve_calibration(DataRows rows) {
    const Series spreads = numbered_field_values(rows, "spread", kNumberedFieldCount);
    if (spreads.empty()) return ModelError{"need at least one spreadN value"};
    return ModelOutput{{"model", "credit_curve_calibration"},
                       {"spreads", num_array(spreads)},
                       {"average_spread", num(mean(spreads))}};
}

}  // namespace vorak::models::implied
