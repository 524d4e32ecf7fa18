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
#include <utility>

#include "models/real_options/real_options_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::real_options {

namespace {

constexpr std::size_t kFlows = 5;
constexpr int kNewtonUpdates = 200;
constexpr int kBisectionHalvings = 200;
constexpr double kStartRate = 0.1;

double present_value(const std::array<double, kFlows>& flows, double rate) {
    double sum = 0.0;
    for (std::size_t t = 0; t < kFlows; ++t) sum += flows[t] / std::pow(1.0 + rate, static_cast<double>(t));
    return sum;
}

// The sum of the discounted flows' magnitudes: the size against which an NPV
// at that rate is small. At a huge rate every later flow fades, so an NPV
// there is small against the flows' total without being a root.
double present_magnitude(const std::array<double, kFlows>& flows, double rate) {
    double sum = 0.0;
    for (std::size_t t = 0; t < kFlows; ++t) sum += std::abs(flows[t]) / std::pow(1.0 + rate, static_cast<double>(t));
    return sum;
}

// Flows of one sign (zeros aside) give an NPV of that sign at every rate
// above -1, so they have no internal rate however a search ends.
bool changes_sign(const std::array<double, kFlows>& flows) {
    bool positive = false;
    bool negative = false;
    for (double f : flows) {
        positive = positive || f > 0.0;
        negative = negative || f < 0.0;
    }
    return positive && negative;
}

// Newton's method on the rate from 10 %, a fixed number of updates; it stops
// early only where the derivative vanishes.
double newton_rate(const std::array<double, kFlows>& flows) {
    double rate = kStartRate;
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

// With x = 1 / (1 + rate) the NPV is the polynomial sum CF_t x^t. Leading
// zero flows only add the root x = 0 (an infinite rate) and are divided out;
// the positive roots all lie below Cauchy's bound 1 + max |CF_t / CF_last|.
class NpvPolynomial {
public:
    explicit NpvPolynomial(const std::array<double, kFlows>& flows) : flows_(flows) {
        while (last_ > 0 && flows_[last_ - 1] == 0.0) --last_;
        while (first_ < last_ && flows_[first_] == 0.0) ++first_;
        if (!has_degree()) return;
        double bound = 0.0;
        for (std::size_t t = first_; t + 1 < last_; ++t) bound = std::max(bound, std::abs(flows_[t] / lead()));
        x_bound_ = 1.0 + bound;
    }

    // False when fewer than two flows are non-zero: then there is no root.
    bool has_degree() const { return last_ >= first_ + 2; }
    double x_bound() const { return x_bound_; }
    double first() const { return flows_[first_]; }
    double lead() const { return flows_[last_ - 1]; }

    double operator()(double x) const {
        double sum = 0.0;
        for (std::size_t t = last_; t-- > first_;) sum = sum * x + flows_[t];
        return sum;
    }

    // Halves [lo, hi], across whose ends the polynomial changes sign, down to
    // the root; the rate of that root, or none when it is not above -1.
    std::optional<double> bisect(double lo, double hi) const {
        const bool negative_at_lo = (*this)(lo) < 0.0;
        for (int i = 0; i < kBisectionHalvings; ++i) {
            const double mid = 0.5 * (lo + hi);
            if (((*this)(mid) < 0.0) == negative_at_lo) lo = mid;
            else hi = mid;
        }
        const double x = 0.5 * (lo + hi);
        if (!(x > 0.0)) return std::nullopt;
        return 1.0 / x - 1.0;
    }

private:
    std::array<double, kFlows> flows_;
    std::size_t first_ = 0;
    std::size_t last_ = kFlows;
    double x_bound_ = 0.0;
};

constexpr int kGridSteps = 4096;

// The distance of the rates 1 / x - 1 for x in [lo, hi] (lo may be 0, an
// infinite rate) from the rate Newton starts at.
double distance_from_start(double lo, double hi) {
    const double low_rate = 1.0 / hi - 1.0;
    const double high_rate = lo > 0.0 ? 1.0 / lo - 1.0 : std::numeric_limits<double>::infinity();
    if (kStartRate < low_rate) return low_rate - kStartRate;
    if (kStartRate > high_rate) return kStartRate - high_rate;
    return 0.0;
}

// When the first and the last non-zero flow differ in sign the polynomial
// changes sign between x = 0 and the bound, so bisection there finds a rate
// above -1. When they agree an even number of roots (maybe none) lies in
// between: a grid over x in [0, bound], every rate above 1 / bound - 1, looks
// for sign changes, and of several roots the one whose bracket lies nearest
// the starting rate of 10 % is answered, the root Newton was looking for.
// Two roots closer together than one grid step are not seen.
std::optional<double> bracketed_rate(const NpvPolynomial& poly) {
    if (!poly.has_degree()) return std::nullopt;
    if ((poly.first() < 0.0) != (poly.lead() < 0.0)) return poly.bisect(0.0, poly.x_bound());
    const double step = poly.x_bound() / kGridSteps;
    std::optional<std::pair<double, double>> nearest;
    double nearest_distance = std::numeric_limits<double>::infinity();
    double lo = 0.0;
    double at_lo = poly(lo);
    for (int i = 1; i <= kGridSteps; ++i) {
        const double hi = i == kGridSteps ? poly.x_bound() : step * i;
        const double at_hi = poly(hi);
        if ((at_lo < 0.0) != (at_hi < 0.0)) {
            const double distance = distance_from_start(lo, hi);
            if (distance < nearest_distance) {
                nearest_distance = distance;
                nearest = std::pair{lo, hi};
            }
        }
        lo = hi;
        at_lo = at_hi;
    }
    if (!nearest) return std::nullopt;
    return poly.bisect(nearest->first, nearest->second);
}

// The first period whose running (discounted) sum is at least 0, written as a
// real like every other figure of the appraisal; null when the five flows
// never pay the outlay back.
ModelOutput payback_period(const std::array<double, kFlows>& flows, double rate) {
    double sum = 0.0;
    for (std::size_t t = 0; t < kFlows; ++t) {
        sum += flows[t] / std::pow(1.0 + rate, static_cast<double>(t));
        if (sum >= 0.0) return ModelOutput(static_cast<double>(t));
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
    if (!changes_sign(flows)) return ModelError{"irr did not converge"};
    // The search runs on the flows scaled by a power of two near the largest
    // magnitude: exact, the same rates, and no sum or product overflows.
    double largest = 0.0;
    for (double f : flows) largest = std::max(largest, std::abs(f));
    const int exponent = largest > 0.0 && std::isfinite(largest) ? std::ilogb(largest) : 0;
    std::array<double, kFlows> scaled{};
    double total = 0.0;
    for (std::size_t t = 0; t < kFlows; ++t) {
        scaled[t] = std::scalbn(flows[t], -exponent);
        total += std::abs(scaled[t]);
    }
    // An NPV within 1e-9 of the flows' total (at least of 1) and of their
    // discounted magnitudes at that rate counts as a root.
    const double tolerance = 1e-9 * std::max(std::scalbn(1.0, -exponent), total);
    double rate = newton_rate(scaled);
    const bool converged = std::isfinite(rate) && rate > -1.0 &&
                           std::abs(present_value(scaled, rate)) <=
                               std::min(tolerance, 1e-9 * present_magnitude(scaled, rate));
    if (!converged) {
        std::optional<double> fallback = bracketed_rate(NpvPolynomial(scaled));
        if (!fallback) return ModelError{"irr did not converge"};
        rate = *fallback;
    }
    const double at_rate = std::scalbn(present_value(scaled, rate), exponent);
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
