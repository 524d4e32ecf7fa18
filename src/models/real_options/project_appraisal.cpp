// Appraisal of five yearly project cash flows: net present value,
// profitability index, internal and modified internal rate of return, simple
// and discounted payback in whole periods. Dated flows (XIRR/XNPV) are not
// computed here: a request carries no dates.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "models/real_options/real_options_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::real_options {

namespace {

constexpr std::size_t kFlows = 5;
constexpr int kNewtonUpdates = 200;
constexpr int kBisectionHalvings = 200;

double present_value(const std::array<double, kFlows>& flows, double rate) {
    double sum = 0.0;
    for (std::size_t t = 0; t < kFlows; ++t) sum += flows[t] / std::pow(1.0 + rate, static_cast<double>(t));
    return sum;
}

// Newton's method on the rate from 10 %, a fixed number of updates; it stops
// early only where the derivative vanishes.
double newton_rate(const std::array<double, kFlows>& flows) {
    double rate = 0.1;
    for (int update = 0; update < kNewtonUpdates; ++update) {
        const double base = 1.0 + rate;
        double f = 0.0;
        double df = 0.0;
        for (std::size_t t = 0; t < kFlows; ++t) {
            const double td = static_cast<double>(t);
            f += flows[t] * std::pow(base, -td);
            df -= td * flows[t] * std::pow(base, -(td + 1.0));
        }
        if (std::abs(df) < 1e-12) break;
        rate -= f / df;
    }
    return rate;
}

// With x = 1 / (1 + rate) the NPV is the polynomial sum CF_t x^t. When CF0 and
// the last non-zero flow differ in sign it changes sign between x = 0 and
// Cauchy's bound on its roots, so bisection finds a rate above -1.
std::optional<double> bisected_rate(const std::array<double, kFlows>& flows) {
    std::size_t last = kFlows;
    while (last > 0 && flows[last - 1] == 0.0) --last;
    if (last < 2) return std::nullopt;
    const double lead = flows[last - 1];
    if (!((flows[0] < 0.0 && lead > 0.0) || (flows[0] > 0.0 && lead < 0.0))) return std::nullopt;
    double bound = 0.0;
    for (std::size_t t = 0; t + 1 < last; ++t) bound = std::max(bound, std::abs(flows[t] / lead));
    auto poly = [&](double x) {
        double sum = 0.0;
        for (std::size_t t = last; t-- > 0;) sum = sum * x + flows[t];
        return sum;
    };
    double lo = 0.0;
    double hi = 1.0 + bound;
    const bool rising = flows[0] < 0.0;
    for (int i = 0; i < kBisectionHalvings; ++i) {
        const double mid = 0.5 * (lo + hi);
        if ((poly(mid) < 0.0) == rising) lo = mid;
        else hi = mid;
    }
    const double x = 0.5 * (lo + hi);
    if (!(x > 0.0)) return std::nullopt;
    return 1.0 / x - 1.0;
}

// The first period whose running (discounted) sum is at least 0; null when
// the five flows never pay the outlay back.
ModelOutput payback_period(const std::array<double, kFlows>& flows, double rate) {
    double sum = 0.0;
    for (std::size_t t = 0; t < kFlows; ++t) {
        sum += flows[t] / std::pow(1.0 + rate, static_cast<double>(t));
        if (sum >= 0.0) return ModelOutput(static_cast<std::uint64_t>(t));
    }
    return ModelOutput(nullptr);
}

double npv_value(DataRows rows) {
    const std::array<double, kFlows> cf = project_cash_flows(rows);
    const double d = 1.0 + param_f64(rows, "discount_rate", 0.1);
    const double q2 = d * d;
    const double q3 = d * q2;
    const double q4 = q2 * q2;
    return (((cf[0] + cf[1] / d) + cf[2] / q2) + cf[3] / q3) + cf[4] / q4;
}

}  // namespace

std::array<double, 5> project_cash_flows(DataRows rows) {
    return {param_f64(rows, "initial_investment", -1000.0), param_f64(rows, "cf1", 300.0),
            param_f64(rows, "cf2", 400.0), param_f64(rows, "cf3", 500.0), param_f64(rows, "cf4", 300.0)};
}

ModelResult npv(DataRows rows) {
    const double value = npv_value(rows);
    return ModelOutput{{"model", "npv"}, {"npv", num(value)}, {"accepted", value > 0.0}};
}

ModelResult profitability_index(DataRows rows) {
    // The index relates the value of the later flows to the outlay CF0, the
    // same flow the NPV adds, so a positive CF0 is not counted twice.
    const double cf0 = param_f64(rows, "initial_investment", -1000.0);
    const double value = npv_value(rows);
    double pi = 0.0;
    if (cf0 != 0.0) pi = std::isfinite(value) ? (value - cf0) / std::abs(cf0) : std::numeric_limits<double>::quiet_NaN();
    return ModelOutput{{"model", "profitability_index"}, {"pi", num(pi)}, {"accepted", pi > 1.0}};
}

ModelResult irr(DataRows rows) {
    const std::array<double, kFlows> flows = project_cash_flows(rows);
    double total = 0.0;
    for (double f : flows) total += std::abs(f);
    const double scale = std::max(1.0, total);
    double rate = newton_rate(flows);
    double at_rate = present_value(flows, rate);
    const bool converged = std::isfinite(rate) && rate > -1.0 && std::abs(at_rate) <= 1e-9 * scale;
    if (!converged) {
        std::optional<double> fallback = bisected_rate(flows);
        if (!fallback) return ModelError{"irr did not converge"};
        rate = *fallback;
        at_rate = present_value(flows, rate);
    }
    return ModelOutput{{"model", "irr"}, {"irr", num(rate)}, {"npv_at_irr", num(at_rate)}};
}

ModelResult mirr(DataRows rows) {
    const std::array<double, kFlows> flows = project_cash_flows(rows);
    const double finance = param_f64(rows, "finance_rate", 0.1);
    const double reinvest = param_f64(rows, "reinvest_rate", 0.1);
    const double last = static_cast<double>(kFlows - 1);
    // Positive flows are reinvested to the last period, outlays financed back
    // to time 0.
    double gains = 0.0;
    double outlays = 0.0;
    for (std::size_t t = 0; t < kFlows; ++t) {
        const double td = static_cast<double>(t);
        if (flows[t] > 0.0) gains += flows[t] * std::pow(1.0 + reinvest, last - td);
        if (flows[t] < 0.0) outlays -= flows[t] / std::pow(1.0 + finance, td);
    }
    // Without an outlay or without a gain there is no rate.
    const double rate = outlays > 0.0 && gains > 0.0 ? std::pow(gains / outlays, 1.0 / last) - 1.0
                                                     : std::numeric_limits<double>::quiet_NaN();
    return ModelOutput{{"model", "mirr"}, {"mirr", num(rate)}};
}

ModelResult payback(DataRows rows) {
    const std::array<double, kFlows> flows = project_cash_flows(rows);
    const double rate = param_f64(rows, "discount_rate", 0.1);
    return ModelOutput{{"model", "payback"},
                       {"payback_period", payback_period(flows, 0.0)},
                       {"discounted_payback", payback_period(flows, rate)}};
}

}  // namespace vorak::models::real_options
