// The higher-order greeks against central finite differences of the
// Black-Scholes call price (exact normal distribution function).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "models/greeks/greeks_models.hpp"

namespace vorak::models::greeks {
namespace {

using Fn = std::function<double(double)>;

// Needs positive s, k, t and sigma, because it takes the logarithm of s / k and divides by sigma *
// sqrt(t). With s = k = 100, t = 1, r = 0.05 and sigma = 0.2, d1 is 0.07 / 0.2 = 0.35 and d2 is
// 0.15.
double exact_call(double s, double k, double t, double r, double sigma) {
    const double d1 = (std::log(s / k) + (r + 0.5 * sigma * sigma) * t) / (sigma * std::sqrt(t));
    const double d2 = d1 - sigma * std::sqrt(t);
    auto n = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    return s * n(d1) - k * std::exp(-r * t) * n(d2);
}

// Central differences with one Richardson step (error of order h^4), so that
// nested third derivatives stay accurate to about 1e-8.
Fn first(Fn f, double h) {
    // Halving the step quarters the h^2 error, so the weights 4 and -1 over 3 cancel it. For x^3
    // at 1 with h = 0.1 the two estimates are 3.01 and 3.0025, and (12.01 - 3.01) / 3 gives 3.
    // Capturing f by value lets the returned function outlive the argument.
    auto at = [f](double x, double step) { return (f(x + step) - f(x - step)) / (2.0 * step); };
    return [at, h](double x) { return (4.0 * at(x, h / 2.0) - at(x, h)) / 3.0; };
}
Fn second(Fn f, double h) {
    auto at = [f](double x, double step) { return (f(x + step) - 2.0 * f(x) + f(x - step)) / (step * step); };
    return [at, h](double x) { return (4.0 * at(x, h / 2.0) - at(x, h)) / 3.0; };
}

struct Point {
    double s, k, t, r, sigma;
};

// Price as a function of one input, the others held at the point.
Fn in_spot(const Point& p, double t, double sigma) {
    return [p, t, sigma](double s) { return exact_call(s, p.k, t, p.r, sigma); };
}

// The key is kept apart from the model name because they can differ: "charm" answers under
// "charm_call".
struct FiniteDifference {
    std::string model;
    std::string key;
    double value;
};

// Spot and time steps scale with the point, so shifted values stay positive; the volatility step
// is absolute and small beside the lowest sigma used, 0.15.
std::vector<FiniteDifference> finite_differences(const Point& p) {
    const double hs = 0.01 * p.s;
    const double ht = 0.01 * p.t;
    const double hv = 1e-3;
    // Passing first or second selects delta or gamma, which is worked out afresh at each shifted
    // time before the outer difference is taken.
    auto price_in_t = [&](Fn (*spot_derivative)(Fn, double)) {
        return [p, hs, spot_derivative](double t) { return spot_derivative(in_spot(p, t, p.sigma), hs)(p.s); };
    };
    auto price_in_sigma = [&](Fn (*spot_derivative)(Fn, double)) {
        return [p, hs, spot_derivative](double v) { return spot_derivative(in_spot(p, p.t, v), hs)(p.s); };
    };
    const Fn of_sigma = [p](double v) { return exact_call(p.s, p.k, p.t, p.r, v); };
    const Fn gamma_of_spot = second(in_spot(p, p.t, p.sigma), hs);
    // The signs and units follow the models: charm is negated, as t is the time left, and divided
    // by 365 for a daily figure, while color is neither.
    return {
        {"charm", "charm_call", -first(price_in_t(first), ht)(p.t) / 365.0},
        {"color", "color", first(price_in_t(second), ht)(p.t)},
        {"speed", "speed", first(gamma_of_spot, hs)(p.s)},
        {"vanna", "vanna", first(price_in_sigma(first), hv)(p.sigma)},
        {"vomma", "vomma", second(of_sigma, hv)(p.sigma)},
        {"zomma", "zomma", first(price_in_sigma(second), hv)(p.sigma)},
        {"ultima", "ultima", first(second(of_sigma, hv), hv)(p.sigma)},
    };
}

ModelResult run(const std::string& model, DataRows rows) {
    if (model == "charm") return charm(rows);
    if (model == "color") return color(rows);
    if (model == "speed") return speed(rows);
    if (model == "vanna") return vanna(rows);
    if (model == "vomma") return vomma(rows);
    if (model == "zomma") return zomma(rows);
    // Any other name ends up here too; the callers' check of the "model" field would expose a
    // misspelt one.
    return ultima(rows);
}

class HigherOrderGreeks : public ::testing::TestWithParam<Point> {};

TEST_P(HigherOrderGreeks, MatchCentralDifferencesOfThePrice) {
    const Point p = GetParam();
    const std::vector<DataRow> rows{{{"spot", p.s}, {"strike", p.k}, {"t", p.t}, {"r", p.r}, {"sigma", p.sigma}}};
    for (const FiniteDifference& e : finite_differences(p)) {
        ModelResult r = run(e.model, rows);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ((*r)["model"].get<std::string>(), e.model);
        ASSERT_TRUE((*r)[e.key].is_number()) << e.model;
        // The tolerance is relative, with a tiny absolute floor for expected values close to zero.
        EXPECT_NEAR((*r)[e.key].get<double>(), e.value, 1e-6 * std::fabs(e.value) + 1e-12) << e.model;
        EXPECT_EQ(r->size(), 2u) << e.model;
    }
}

INSTANTIATE_TEST_SUITE_P(Points, HigherOrderGreeks,
                         ::testing::Values(Point{100, 100, 1, 0.05, 0.2}, Point{110, 100, 0.5, 0.03, 0.25},
                                           Point{90, 100, 2, 0.01, 0.35}, Point{100, 120, 0.25, 0.04, 0.3},
                                           Point{140, 100, 3, 0.0, 0.15}));

TEST(HigherOrderGreeks, ZeroTimeGivesNullButAnswers) {
    // Only the time is given. At zero, sigma * sqrt(t) vanishes as a divisor, and the models must
    // report null instead of failing.
    const std::vector<DataRow> rows{{{"t", 0}}};
    for (const char* model : {"charm", "color", "speed", "vanna", "vomma", "zomma", "ultima"}) {
        ModelResult r = run(model, rows);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ((*r)["model"].get<std::string>(), model);
        EXPECT_EQ(r->size(), 2u);
        for (const auto& [key, value] : r->items()) {
            if (key != "model") {
                EXPECT_TRUE(value.is_null()) << model;
            }
        }
    }
}

}  // namespace
}  // namespace vorak::models::greeks
