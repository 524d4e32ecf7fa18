// Probit of the next close against a threshold, and the two-step selection
// model that uses the same probit for its selection equation.
#include <algorithm>
#include <cmath>

#include "models/runtime/normal.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"
#include "models/timeseries/timeseries_models.hpp"
#include "models/timeseries/timeseries_shared.hpp"

namespace vorak::models::timeseries {

// Fisher scoring of the probit log-likelihood in (slope, intercept), starting
// at zero. Score: sum (y - P) phi / (P (1 - P)) x; expected information:
// sum phi^2 / (P (1 - P)) x x'. At most 50 steps.
ProbitCoefficients probit_fisher_scoring(std::span<const double> t, std::span<const double> y, bool early_stop) {
    double a = 0.0;
    double b = 0.0;
    const std::size_t m = t.size();
    Series eta(m);
    for (int iteration = 0; iteration < 50; ++iteration) {
        for (std::size_t i = 0; i < m; ++i) eta[i] = a * t[i] + b;
        const Series p = normal_cdf_values(eta);
        LineNewtonStep step;
        for (std::size_t i = 0; i < m; ++i) {
            const double phi = normal_pdf(eta[i]);
            const double variance = std::max(p[i] * (1.0 - p[i]), 1e-10);
            step.add(t[i], phi * phi / variance, (y[i] - p[i]) * phi / variance);
        }
        const auto delta = step.solve();
        if (!delta) break;
        a += delta->slope;
        b += delta->intercept;
        if (early_stop && std::fabs(delta->slope) + std::fabs(delta->intercept) < 1e-8) break;
    }
    return {a, b};
}

ModelResult probit(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series& c = *close;
    const double threshold = param_f64(rows, "threshold", mean(c));
    Series up(c.size() - 1);
    for (std::size_t j = 0; j + 1 < c.size(); ++j) up[j] = c[j + 1] > threshold ? 1.0 : 0.0;
    const ProbitCoefficients fit = probit_fisher_scoring(time_index(up.size()), up, true);
    return ModelOutput{{"beta0", num(fit.intercept)},
                       {"beta1", num(fit.slope)},
                       {"model", "probit"},
                       {"n_observations", static_cast<std::uint64_t>(c.size())},
                       {"threshold", num(threshold)}};
}

ModelResult heckman_selection(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series& c = *close;
    const std::size_t n = c.size();
    const double close_mean = mean(c);
    const double cutoff = param_f64(rows, "selection_cutoff", close_mean);
    const Series t = time_index(n);
    Series selected(n);
    for (std::size_t i = 0; i < n; ++i) selected[i] = c[i] > cutoff ? 1.0 : 0.0;
    const ProbitCoefficients sel = probit_fisher_scoring(t, selected, false);

    // Second step: the outcome is observed only where selected, so the
    // regression on the inverse Mills ratio runs over those observations.
    Series t_selected;
    Series mills_selected;
    Series outcome;
    for (std::size_t i = 0; i < n; ++i) {
        if (selected[i] == 0.0) continue;
        const double z = sel.slope * t[i] + sel.intercept;
        t_selected.push_back(t[i]);
        mills_selected.push_back(normal_pdf(z) / std::max(normal_cdf(z), 1e-10));
        outcome.push_back(c[i]);
    }
    const Design design = two_regressor_design_rows(t_selected, mills_selected, 0, outcome.size());
    auto betas = ols_coefficients(design, outcome);
    const Series outcome_betas = betas ? std::move(*betas) : Series{close_mean, 0.0, 0.0};
    return ModelOutput{{"model", "heckman_selection"},
                       {"n_observations", static_cast<std::uint64_t>(n)},
                       {"n_selected", static_cast<std::uint64_t>(outcome.size())},
                       {"outcome_betas", num_array(outcome_betas)},
                       {"selection_beta", ModelOutput::array({num(sel.intercept), num(sel.slope)})}};
}

}  // namespace vorak::models::timeseries
