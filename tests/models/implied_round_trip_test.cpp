// Implied parameters solved back from the quantities they produce.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/implied/implied_models.hpp"
#include "models/runtime/normal.hpp"
#include "models/runtime/registry.hpp"

VORAK_DECLARE_MODULE(implied)

namespace vorak::models::implied {
namespace {

// Reads one numeric member of a result. A failed result is reported here without stopping the
// test, since ASSERT cannot be used in a function that returns a value. The NAN returned for a
// failure or a non-number then fails the caller's EXPECT_NEAR as well, because no comparison with
// NAN holds.
double number(const ModelResult& r, const char* key) {
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    if (!r.ok() || !(*r)[key].is_number()) return NAN;
    return (*r)[key].get<double>();
}

// The system's own Black-Scholes price, the one the solver inverts.
double model_price(double s, double k, double t, double r, double sigma, bool call) {
    // With s = k = 100, t = 1, r = 0.03 and sigma = 0.3 this is (0 + 0.075) / 0.3 = 0.25, and d2
    // is -0.05. Both t and sigma must be above zero, as they are divisors here.
    const double d1 = (std::log(s / k) + (r + 0.5 * sigma * sigma) * t) / (sigma * std::sqrt(t));
    const double d2 = d1 - sigma * std::sqrt(t);
    // The discounted strike, about 97.04 for k = 100, r = 0.03 and t = 1.
    const double d = k * std::exp(-r * t);
    // The put is written with the negated arguments. As normal_cdf(x) + normal_cdf(-x) is 1, it
    // equals the call less s plus d, so both sides describe the same volatility.
    return call ? s * normal_cdf(d1) - d * normal_cdf(d2) : d * normal_cdf(-d2) - s * normal_cdf(-d1);
}

// Prices an option from a known volatility, then asks the solver for that volatility back. The
// grid holds 7 * 4 * 5 * 2 = 280 combinations, less those skipped for carrying too little
// information.
TEST(ImpliedVolatilityRoundTrip, RecoversTheVolatilityAcrossStrikesAndExpiries) {
    int solved = 0;
    for (double k : {60.0, 80.0, 95.0, 100.0, 105.0, 120.0, 150.0}) {
        for (double t : {0.05, 0.25, 1.0, 3.0}) {
            for (double sigma : {0.05, 0.15, 0.3, 0.6, 1.2}) {
                for (bool call : {true, false}) {
                    const double price = model_price(100, k, t, 0.03, sigma, call);
                    // The change of the price per unit of sigma, the same for a call and a put. At
                    // the limit of 1e-3, the 1e-6 allowed on sigma below is a price difference of
                    // only 1e-9. Strike 150 with t = 0.05 and sigma = 0.05 puts the argument near
                    // -36, where the density is practically zero, so that point is skipped.
                    const double vega = 100 * normal_pdf((std::log(100 / k) + (0.03 + 0.5 * sigma * sigma) * t) /
                                                         (sigma * std::sqrt(t))) *
                                        std::sqrt(t);
                    // Below this vega a price holds too few digits of the volatility.
                    if (vega < 1e-3 || price < 1e-6) continue;
                    const std::vector<DataRow> rows{{{"option_price", price},
                                                     {"spot", 100},
                                                     {"strike", k},
                                                     {"time", t},
                                                     {"rate", 0.03},
                                                     {"is_call", call}}};
                    EXPECT_NEAR(number(implied_volatility(rows), "implied_volatility"), sigma, 1e-6)
                        << "strike " << k << " time " << t << " sigma " << sigma << (call ? " call" : " put");
                    // inverse_volatility is run on the calls only, and its answer uses the same
                    // member name as implied_volatility.
                    if (call) {
                        EXPECT_NEAR(number(inverse_volatility(rows), "implied_volatility"), sigma, 1e-6)
                            << "strike " << k << " time " << t << " sigma " << sigma;
                    }
                    ++solved;
                }
            }
        }
    }
    // Guards the skip above: if it dropped most of the grid, or all of it, the loop would
    // otherwise pass without having tested much.
    EXPECT_GT(solved, 200);
}

// Goes from recovery to spread, back to recovery and on to spread again. The recoveries include 0
// but stop at 0.99, and the default probabilities stay strictly between 0 and 1.
TEST(ImpliedCreditRoundTrip, SpreadToRecoveryToSpread) {
    for (double pd : {0.001, 0.05, 0.3, 0.9}) {
        for (double recovery : {0.0, 0.25, 0.4, 0.75, 0.99}) {
            for (double time : {0.5, 1.0, 5.0}) {
                const std::vector<DataRow> quote{
                    {{"probability_of_default", pd}, {"recovery_rate", recovery}, {"time", time}}};
                const double spread = number(implied_credit_spread(quote), "implied_spread");
                const std::vector<DataRow> back{
                    {{"credit_spread", spread}, {"probability_of_default", pd}, {"time", time}}};
                const double implied = number(implied_recovery_rate(back), "implied_recovery");
                // An absolute tolerance, since a relative one would shrink to zero for the
                // recovery of 0.
                EXPECT_NEAR(implied, recovery, 1e-12) << pd << " " << recovery << " " << time;
                const std::vector<DataRow> again{
                    {{"probability_of_default", pd}, {"recovery_rate", implied}, {"time", time}}};
                // The tolerance grows with the spread: 5.01e-13 for a spread of 0.5, but 1.1e-15
                // for 0.0001. The constant part keeps it above zero for very small spreads.
                EXPECT_NEAR(number(implied_credit_spread(again), "implied_spread"), spread, 1e-12 * spread + 1e-15);
            }
        }
    }
}

// reverse_dcf and reverse_ddm are also names of the valuation module, which
// comes first in the chain: their cases run through this module directly.
struct DirectCase {
    const char* model;
    const char* rows;
    const char* expected;  // members that must match (numbers to 1e-14), or the error text
    // Decides how expected is read: as plain error text when true, as a JSON object when false.
    bool error;
};

class ReverseValuation : public ::testing::TestWithParam<DirectCase> {};

// The reverse_dcf cases can be checked by hand. A terminal value of 75 is 100 - 5 * 5 for five
// years, and 50 is 100 - 10 * 5 for ten; 10.0 and -3 give the five-year value again. With zero
// years the exponent 1/n is infinite: a ratio of 3/5.1 goes to 0 and gives a growth of -1, while
// 8/5.1 has no finite power and is expected as null.
TEST_P(ReverseValuation, Answers) {
    const DirectCase& c = GetParam();
    const nlohmann::json parsed = nlohmann::json::parse(c.rows);
    const std::vector<DataRow> rows(parsed.begin(), parsed.end());
    ModelResult r = implied::dispatch(c.model, "forecast", rows, 0);
    if (c.error) {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.expected);
        // Must leave here, since an error text is not JSON and would make the parse below throw.
        return;
    }
    ASSERT_TRUE(r.ok()) << r.error();
    const nlohmann::json expected = nlohmann::json::parse(c.expected);
    for (const auto& [key, value] : expected.items()) {
        // A number is compared by value, so an expected 75 accepts 75.0. When a number is expected
        // but null came back, the case falls to the text comparison, which reports the mismatch
        // instead of failing in get<double>().
        if (value.is_number() && !(*r)[key].is_null()) {
            EXPECT_NEAR((*r)[key].get<double>(), value.get<double>(), 1e-14) << key;
        } else {
            EXPECT_EQ((*r)[key].dump(), value.dump()) << key;
        }
    }
}

// Expected growth: (ratio)^(1/n) - 1 with ratio = (wacc - g) price / ((1 + g) fcf),
// computed in Python: (8/5.1)**0.2 - 1 = 0.094218..., (8/5.1)**0.1 - 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReverseValuation,
    ::testing::Values(
        DirectCase{"reverse_dcf", R"([{"price":100,"free_cash_flow":5}])",
                   R"({"model":"reverse_dcf","implied_growth_rate":0.09421827082218992,"implied_terminal_value":75})",
                   false},
        DirectCase{"reverse_dcf", R"([{"price":100,"free_cash_flow":5,"projection_years":10}])",
                   R"({"implied_growth_rate":0.046048885483938484,"implied_terminal_value":50})", false},
        DirectCase{"reverse_dcf", R"([{"price":100,"free_cash_flow":5,"projection_years":10.0}])",
                   R"({"implied_terminal_value":75})", false},
        DirectCase{"reverse_dcf", R"([{"price":100,"free_cash_flow":5,"projection_years":-3}])",
                   R"({"implied_terminal_value":75})", false},
        DirectCase{"reverse_dcf", R"([{"price":100,"free_cash_flow":5,"projection_years":0,"wacc":0.05}])",
                   R"({"implied_growth_rate":-1,"implied_terminal_value":100})", false},
        DirectCase{"reverse_dcf", R"([{"price":100,"free_cash_flow":5,"projection_years":0}])",
                   R"({"implied_growth_rate":null})", false},
        DirectCase{"reverse_dcf", R"([{"price":100,"free_cash_flow":5,"terminal_growth":-1.5}])",
                   R"({"implied_growth_rate":-1})", false},
        DirectCase{"reverse_dcf", R"([{"price":100,"free_cash_flow":5,"terminal_growth":-1}])",
                   R"({"implied_growth_rate":null})", false},
        DirectCase{"reverse_dcf", "[]", "price, wacc, fcf must be positive", true},
        DirectCase{"reverse_dcf", R"([{"price":0,"free_cash_flow":5,"terminal_growth":0.5}])",
                   "price, wacc, fcf must be positive", true},
        DirectCase{"reverse_dcf", R"([{"price":100,"free_cash_flow":5,"terminal_growth":0.1}])",
                   "terminal_growth < wacc", true},
        DirectCase{"reverse_dcf", R"([{"price":100,"free_cash_flow":5,"projection_years":1001}])",
                   "'projection_years' must be at most 1000", true},
        DirectCase{"reverse_ddm", R"([{"price":50,"dividend_per_share":2}])",
                   R"({"model":"reverse_ddm","implied_dividend_yield":0.04,"implied_growth":0.06})", false},
        DirectCase{"reverse_ddm", R"([{"price":50,"dividend_per_share":0}])",
                   "price, dps, cost_of_equity must be positive", true}));

}  // namespace
}  // namespace vorak::models::implied
