// Jumps as the returns that lie further from the mean than a multiple of the
// spread; the rest is the diffusion. A threshold rule, not a fitted mixture.
#include <cmath>

#include "models/probability/probability_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::probability {

std::vector<std::size_t> deviation_indices(std::span<const double> values, double centre, double bound) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::abs(values[i] - centre) > bound) out.push_back(i);
    }
    return out;
}

Series values_at(std::span<const double> values, std::span<const std::size_t> positions) {
    Series out;
    out.reserve(positions.size());
    for (std::size_t i : positions) out.push_back(values[i]);
    return out;
}

Series values_not_at(std::span<const double> values, std::span<const std::size_t> positions) {
    Series out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (next < positions.size() && positions[next] == i) {
            ++next;
        } else {
            out.push_back(values[i]);
        }
    }
    return out;
}

ModelResult affine_jump_diffusion(DataRows rows) {
    // The simple returns first, so that a zero close reports the zero text.
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    auto r = simple_returns(*closes);
    if (!r) return r.failure();
    auto l = log_returns(*closes);
    if (!l) return l.failure();
    const double mu = mean(*l);
    const double sigma = population_std(*l);
    // Jumps are log returns far from the log mean (by Chebyshev at most 16% of
    // them lie beyond 2.5 sigma), measured on the same scale as mu and sigma.
    const Series jumps = values_at(*l, deviation_indices(*l, mu, 2.5 * sigma));
    return ModelOutput{{"model", "affine_jump_diffusion"},
                       {"jump_intensity", num(static_cast<double>(jumps.size()) / static_cast<double>(l->size()))},
                       {"jump_std", num(population_std(jumps))},
                       {"mean_jump", num(mean(jumps))},
                       {"mu", num(mu)},
                       {"n_jumps", jumps.size()},
                       {"sigma", num(sigma)}};
}

ModelResult jump_process(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double k = param_f64(rows, "jump_threshold", 3.0);
    const std::vector<std::size_t> at = deviation_indices(*r, mean(*r), k * population_std(*r));
    const Series jumps = values_at(*r, at);
    const Series diffusion = values_not_at(*r, at);
    return ModelOutput{{"model", "jump_process"},
                       {"diffusion_volatility", num(population_std(diffusion))},
                       {"jump_intensity", num(static_cast<double>(jumps.size()) / static_cast<double>(r->size()))},
                       {"jump_std", num(population_std(jumps))},
                       {"jump_threshold_sigma", num(k)},
                       {"mean_jump_size", num(mean(jumps))},
                       {"n_jumps", jumps.size()}};
}

}  // namespace vorak::models::probability
