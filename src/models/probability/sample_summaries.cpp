// The closes described by their own moments, the frequency of a rise above a
// threshold, and the conjugate normal update of the mean return with the sample
// variance taken as known. No prior other than the normal one is offered.
#include <cmath>

#include "models/probability/probability_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::probability {

ModelResult probability_space(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    return ModelOutput{{"model", "probability_space"},
                       {"mean", num(mean(*closes))},
                       {"std_dev", num(population_std(*closes))},
                       {"variance", num(population_variance(*closes))},
                       {"n_observations", closes->size()},
                       {"note", "Probability space (Ω, F, P) summary statistics from observed data"}};
}

ModelResult conditional_probability(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    const Series& c = *closes;
    const double t = param_f64(rows, "threshold", mean(c));
    std::size_t above = 0;
    for (double x : c) above += x >= t ? 1 : 0;
    auto r = simple_returns(c);
    if (!r) return r.failure();
    // Returns that start from a close at or above the threshold, and how many rise.
    std::size_t starts_above = 0;
    std::size_t rises = 0;
    for (std::size_t i = 0; i < r->size(); ++i) {
        if (c[i] >= t) {
            ++starts_above;
            rises += (*r)[i] > 0.0 ? 1 : 0;
        }
    }
    const double n = static_cast<double>(c.size());
    const double p = starts_above == 0 ? 0.0 : static_cast<double>(rises) / static_cast<double>(starts_above);
    return ModelOutput{{"model", "conditional_probability"},
                       {"n_observations", c.size()},
                       {"p_above", num(static_cast<double>(above) / n)},
                       {"p_below", num(static_cast<double>(c.size() - above) / n)},
                       {"p_positive_return_given_above_threshold", num(p)},
                       {"threshold", num(t)}};
}

ModelResult bayesian(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double mu0 = param_f64(rows, "mu_prior", 0.0);
    const double s0 = param_f64(rows, "sigma_prior", 1.0);
    const double m = mean(*r);
    const double v = population_variance(*r);
    // A series without spread carries no variance to weigh the sample by.
    const bool spread = v > 0.0 && !zero_up_to_rounding(std::sqrt(v), r->size(), return_term_scale(*r));
    const double known_variance = spread ? v : 1.0;
    const double n = static_cast<double>(r->size());
    const double p0 = 1.0 / (s0 * s0);
    const double pv = 1.0 / (p0 + n / known_variance);
    const double pm = (m * (n / known_variance) + mu0 * p0) * pv;
    const double ps = std::sqrt(pv);
    return ModelOutput{{"model", "bayesian"},
                       {"credible_interval_95", num_array(Series{pm - 1.96 * ps, pm + 1.96 * ps})},
                       {"posterior_mean", num(pm)},
                       {"posterior_std", num(ps)},
                       {"prior_mean", num(mu0)},
                       {"prior_std", num(s0)},
                       {"sample_mean", num(m)},
                       {"sample_std", num(std::sqrt(known_variance))}};
}

}  // namespace vorak::models::probability
