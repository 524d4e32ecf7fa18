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

namespace {

// Fisher scoring of the probit log-likelihood. Score: sum (y - P) phi /
// (P (1 - P)) x; expected information: sum phi^2 / (P (1 - P)) x x'.
StepContribution probit_contribution(double eta, double y) {
    const double p = normal_cdf(eta);
    const double phi = normal_pdf(eta);
    const double variance = std::max(p * (1.0 - p), 1e-10);
    return {phi * phi / variance, (y - p) * phi / variance};
}

}  // namespace

Expected<BinaryChoiceLine> probit_fisher_scoring(std::span<const double> t, std::span<const double> y,
                                                 std::string_view model, bool early_stop) {
    return fit_binary_choice_line(t, y, model, early_stop, probit_contribution);
}

ModelResult probit(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series& c = *close;
    const double threshold = param_f64(rows, "threshold", mean(c));
    Series up(c.size() - 1);
    for (std::size_t j = 0; j + 1 < c.size(); ++j) up[j] = c[j + 1] > threshold ? 1.0 : 0.0;
    const auto fit = probit_fisher_scoring(time_index(up.size()), up, "probit", true);
    if (!fit) return fit.failure();
    return ModelOutput{{"beta0", num(fit->intercept)},
                       {"beta1", num(fit->slope)},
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
    const auto selection = probit_fisher_scoring(t, selected, "heckman_selection", false);
    if (!selection) return selection.failure();
    const BinaryChoiceLine& sel = *selection;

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
