// Generalised linear models of the closes on the time index: Poisson counts
// by iteratively reweighted least squares, its negative binomial wrapper, a
// link-labelled trend and a logit model of up-moves.
#include <cmath>
#include <limits>

#include "models/timeseries/regression_models.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

namespace {

// IRLS for the Poisson log link is Newton's method; from the log of the mean
// count it usually converges in a handful of steps. Where a fitted mean far
// exceeds its count the predictor falls by about 1 per step, and no double
// count lies more than about 730 such steps away (ln of the largest double
// is 709.8, the floor -20), so the cap leaves room for that. It stops when a
// step moves the coefficients by less than the tolerance (relative to their
// size).
//
// It also stops, with null coefficients, at the first step whose line is not
// finite (an infinite mean or weight, or weighted sums that overflow, give a
// NaN line), because nothing finite follows such a step: some count c is at
// least 1 (zero counts alone keep every step finite), and within a step the
// predictor sits on the floor, where c has the working response c e^20 - 21
// (NaN coefficients fall to the floor at once, infinite ones a step later,
// after overflowing means). That is
// infinite for c above 3.7e299; otherwise the weights are equal, so the next
// line's fitted values average the responses, at least e^20 / n - 21, and
// exceed ln of the largest double (709.8) for n below kPoissonSwingRows: the
// means overflow again and the steps swing between the two lines without
// meeting the tolerance. Longer series keep all their steps.
constexpr double kPoissonTolerance = 1e-10;
constexpr int kPoissonMaxIterations = 1000;
constexpr std::size_t kPoissonSwingRows = 600000;  // below e^20 / (709.8 + 21) = 663,500
// The linear predictor is held at or above this bound so that zero counts
// keep the weights positive.
constexpr double kPoissonEtaFloor = -20.0;

double logistic(double eta) {
    if (eta >= 0.0) return 1.0 / (1.0 + std::exp(-eta));
    const double e = std::exp(eta);
    return e / (1.0 + e);
}

// Newton's method on the logit likelihood: information p (1 - p) x x',
// score (y - p) x.
StepContribution logit_contribution(double eta, double y) {
    const double p = logistic(eta);
    return {p * (1.0 - p), y - p};
}

}  // namespace

ModelResult poisson_regression(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const std::size_t n = data->y.size();
    Series counts(n);
    for (std::size_t i = 0; i < n; ++i) counts[i] = std::round(data->y[i] > 0.0 ? data->y[i] : 0.0);
    const Series& x = data->t;

    double b0 = std::log(mean(counts));
    double b1 = 0.0;
    Series w(n), z(n);
    for (int iter = 0; iter < kPoissonMaxIterations; ++iter) {
        for (std::size_t i = 0; i < n; ++i) {
            double eta = b1 * x[i] + b0;
            if (!(eta >= kPoissonEtaFloor)) eta = kPoissonEtaFloor;  // also replaces NaN
            const double mu = std::exp(eta);
            w[i] = mu;
            z[i] = eta + (counts[i] - mu) / mu;
        }
        const WeightedLine line = weighted_line(x, z, w, n);
        if (n < kPoissonSwingRows && !(std::isfinite(line.slope) && std::isfinite(line.intercept))) {
            b0 = b1 = std::numeric_limits<double>::quiet_NaN();
            break;
        }
        const double step = std::fabs(line.intercept - b0) + std::fabs(line.slope - b1);
        b0 = line.intercept;
        b1 = line.slope;
        if (step <= kPoissonTolerance * (1.0 + std::fabs(b0) + std::fabs(b1))) break;
    }
    return ModelOutput{{"intercept", num(b0)},
                       {"model", "poisson_regression"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"slope", num(b1)}};
}

ModelResult negative_binomial_regression(DataRows rows) {
    ModelResult poisson = poisson_regression(rows);
    if (!poisson) return poisson.failure();
    return ModelOutput{{"base_model", "poisson_with_overdispersion"},
                       {"detail", *poisson},
                       {"model", "negative_binomial_regression"},
                       {"note", "Negative Binomial via Pearson dispersion correction"}};
}

ModelResult glm(DataRows rows) {
    const double link = param_f64(rows, "link", 0.0);
    ModelResult out = noted_trend_line(rows, "glm", "Generalized Linear Model (identity link for normal family)");
    if (out) (*out)["link_function"] = link == 0.0 ? "log" : link == 1.0 ? "identity" : "logit";
    return out;
}

ModelResult logistic_regression(DataRows rows) {
    Expected<CloseTrend> data = read_close_trend(rows);
    if (!data) return data.failure();
    const Series& y = data->y;
    const std::size_t n = y.size();
    const double threshold = param_f64(rows, "threshold", mean(y));

    // Target j: whether the close after position j ends above the threshold.
    const std::size_t m = n - 1;
    Series target(m);
    for (std::size_t j = 0; j < m; ++j) target[j] = y[j + 1] > threshold ? 1.0 : 0.0;
    const Series& x = data->t;  // x_j = j for j < m

    const std::span<const double> index = std::span<const double>(x).first(m);
    const auto fit = fit_binary_choice_line(index, target, "logistic_regression", true, logit_contribution);
    if (!fit) return fit.failure();
    const double h0 = fit->intercept, h1 = fit->slope;

    std::uint64_t correct = 0;
    for (std::size_t j = 0; j < m; ++j) {
        const bool predicted_up = logistic(h1 * x[j] + h0) > 0.5;
        if (predicted_up == (target[j] > 0.5)) ++correct;
    }
    return ModelOutput{{"accuracy", {{"correct", correct}, {"total", static_cast<std::uint64_t>(m)}}},
                       {"beta0", num(h0)},
                       {"beta1", num(h1)},
                       {"model", "logistic_regression"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"threshold", num(threshold)}};
}

}  // namespace vorak::models::timeseries
