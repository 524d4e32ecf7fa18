// A reproducible particle filter over the closes, a one-factor summary of
// close and volume, and a two-regime Hamilton filter of the returns.
#include <bit>
#include <cmath>
#include <limits>

#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/timeseries/siphash.hpp"
#include "models/timeseries/timeseries_models.hpp"

namespace vorak::models::timeseries {

namespace {

// Initial cloud: within c0 +- 0.05, one draw per particle index.
void initial_particles_fill(Series& particles, double c0, std::size_t lo, std::size_t hi) {
    for (std::size_t i = lo; i < hi; ++i) particles[i] = c0 + 0.1 * (uniform_draw(i) - 0.5);
}

Series initial_particles(double c0, std::size_t count) {
    Series particles(count);
    initial_particles_fill(particles, c0, 0, count);
    return particles;
}

// Gaussian likelihood weights of the particles for observation z, computed
// as log weights and scaled by the largest before the exponential, so that a
// cloud far from the observation still gets usable relative weights. When no
// particle has a finite log weight above -inf, the observation cannot tell
// them apart and they weigh alike. Returns the sum of the weights.
double likelihood_weights(std::span<const double> particles, double z, double r, Series& weights) {
    const std::size_t count = particles.size();
    double top = -std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < count; ++j) {
        const double d = z - particles[j];
        weights[j] = (d * -0.5 * d) / r;
        if (weights[j] > top) top = weights[j];
    }
    double sum = 0.0;
    for (std::size_t j = 0; j < count; ++j) {
        if (std::isfinite(top)) {
            weights[j] = std::exp(weights[j] - top);
        } else if (top == -std::numeric_limits<double>::infinity() && !std::isnan(weights[j])) {
            weights[j] = 1.0;
        } else {
            weights[j] = std::exp(weights[j]);
        }
        sum += weights[j];
    }
    return sum;
}

// Systematic resampling: one draw u of the observation's index places N
// evenly spaced pointers (k + u) / N on the running sums of the normalised
// weights; slot k takes the particle whose interval holds pointer k.
void systematic_resample(Series& particles, std::span<const double> weights, std::uint64_t step) {
    const std::size_t count = particles.size();
    const double u = uniform_draw(step);
    Series chosen(count);
    double cumulative = weights[0];
    std::size_t j = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const double pointer = (static_cast<double>(k) + u) / static_cast<double>(count);
        while (pointer > cumulative && j + 1 < count) cumulative += weights[++j];
        chosen[k] = particles[j];
    }
    particles.swap(chosen);
}

}  // namespace

ModelResult particle_filter(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series& c = *close;
    auto particle_count = param_count(rows, "n_particles", 100, kMaxParticles);
    if (!particle_count) return particle_count.failure();
    const std::size_t count = *particle_count;
    if (count > kMaxParticleSteps / c.size()) return count_cap_error("n_particles", kMaxParticleSteps / c.size());
    const double q = param_f64(rows, "process_noise", 0.001);
    const double r = param_f64(rows, "measurement_noise", 0.01);
    const double jitter = std::sqrt(q);

    Series particles = initial_particles(c[0], count);
    Series weights(count);
    double estimate = -0.0;
    for (std::size_t t = 0; t < c.size(); ++t) {
        const double z = c[t];
        // The jitter draw is keyed by the particle's value and its slot, so
        // that copies made by resampling move apart again.
        for (std::size_t j = 0; j < count; ++j) {
            particles[j] += jitter * (uniform_draw(std::bit_cast<std::uint64_t>(particles[j]) ^ j) - 0.5);
        }
        const double sum = likelihood_weights(particles, z, r, weights);
        const bool usable = sum > 0.0 && std::isfinite(sum);
        if (usable) {
            for (double& w : weights) w /= sum;
        }
        estimate = -0.0;
        for (std::size_t j = 0; j < count; ++j) estimate += particles[j] * weights[j];
        if (usable && t + 1 < c.size()) systematic_resample(particles, weights, t);
    }
    return ModelOutput{{"final_state", num(estimate)},
                       {"model", "particle_filter"},
                       {"n_observations", static_cast<std::uint64_t>(c.size())},
                       {"n_particles", static_cast<std::uint64_t>(count)}};
}

ModelResult dynamic_factor(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    const Series& c = *close;
    auto volume = extract_nonempty_series(rows, "volume");
    const Series v = volume ? std::move(*volume) : Series(c.size(), 0.0);

    auto standardised = [](std::span<const double> x) {
        const double m = mean(x);
        const double sd = population_std(x);
        Series z(x.size(), 0.0);
        if (sd > 0.0 && !zero_up_to_rounding(sd, x.size(), largest_magnitude(x))) {
            for (std::size_t i = 0; i < x.size(); ++i) z[i] = (x[i] - m) / sd;
        }
        return z;
    };
    const Series zx = standardised(c);
    const Series zv = standardised(v);
    auto correlation = pearson_correlation(zx, zv);
    const double rho = correlation ? *correlation : 0.0;
    const std::size_t len = std::min(zx.size(), zv.size());
    Series factor(len);
    for (std::size_t i = 0; i < len; ++i) factor[i] = (zx[i] + rho * zv[i]) * 0.5;
    return ModelOutput{{"correlation", num(rho)},
                       {"factor_mean", num(mean(factor))},
                       {"factor_std", num(population_std(factor))},
                       {"loadings", ModelOutput::array({1.0, num(rho)})},
                       {"model", "dynamic_factor"},
                       {"n_observations", static_cast<std::uint64_t>(c.size())}};
}

ModelResult hamiltonian_state_space(DataRows rows) {
    auto close = extract_series(rows, "close");
    if (!close) return close.failure();
    auto returns = simple_returns(*close);
    if (!returns) return returns.failure();
    const Series& r = *returns;
    const double mu = mean(r);
    const double sigma = population_std(r);
    const double m1 = mu + 0.5 * sigma;
    const double m2 = mu - 0.5 * sigma;
    const double s1 = 0.7 * sigma > 1e-10 ? 0.7 * sigma : 1e-10;
    const double s2 = 1.3 * sigma > 1e-10 ? 1.3 * sigma : 1e-10;
    constexpr double stay = 0.95;
    constexpr double kSqrtTwoPi = 2.5066282746310002;
    auto density = [](double x, double m, double s) {
        const double z = (x - m) / s;
        return std::exp(z * -0.5 * z) / (kSqrtTwoPi * s);
    };
    double pi = 0.5;
    double pi_sum = 0.0;
    for (double x : r) {
        const double a1 = (pi * stay + (1.0 - pi) * (1.0 - stay)) * density(x, m1, s1);
        const double a2 = (pi * (1.0 - stay) + (1.0 - pi) * stay) * density(x, m2, s2);
        pi = a1 + a2 > 0.0 ? a1 / (a1 + a2) : 0.5;
        pi_sum += pi;
    }
    return ModelOutput{{"average_regime1_probability", num(pi_sum / static_cast<double>(r.size()))},
                       {"final_regime1_probability", num(pi)},
                       {"model", "hamiltonian_state_space"},
                       {"n_observations", static_cast<std::uint64_t>(r.size())},
                       {"regime1_mean", num(m1)},
                       {"regime2_mean", num(m2)},
                       {"transition", {{"p11", 0.95}, {"p22", 0.95}}}};
}

}  // namespace vorak::models::timeseries
