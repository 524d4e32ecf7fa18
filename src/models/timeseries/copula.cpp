// Copulas of the close and volume series, parametrised from their Pearson
// correlation by closed formulas (no likelihood fit).
#include <algorithm>
#include <cmath>

#include "models/timeseries/regression_models.hpp"

namespace vorak::models::timeseries {

namespace {

struct PairedCorrelation {
    Expected<double> rho;
    std::uint64_t pairs;
};

// Closes and volumes paired by their position in their own series; without
// any numeric volume the volume is a zero series as long as the closes.
Expected<PairedCorrelation> close_volume_correlation(DataRows rows) {
    Expected<Series> close = extract_series(rows, "close");
    if (!close) return close.failure();
    Expected<Series> read = extract_nonempty_series(rows, "volume");
    const Series volume = read ? std::move(*read) : Series(close->size(), 0.0);
    const std::size_t m = std::min(close->size(), volume.size());
    const std::span<const double> x(close->data(), m), y(volume.data(), m);
    return PairedCorrelation{pearson_correlation(x, y), static_cast<std::uint64_t>(m)};
}

// The correlation, or 0 when it cannot be formed.
double rho_or_zero(const PairedCorrelation& c) { return c.rho ? *c.rho : 0.0; }

}  // namespace

ModelResult gaussian_copula(DataRows rows) {
    Expected<PairedCorrelation> c = close_volume_correlation(rows);
    if (!c) return c.failure();
    if (!c->rho) return c->rho.failure();
    const double rho = *c->rho;
    return ModelOutput{{"correlation_matrix", {{1.0, num(rho)}, {num(rho), 1.0}}},
                       {"model", "gaussian_copula"},
                       {"n_observations", c->pairs},
                       {"note", "Gaussian copula dependence structure"}};
}

ModelResult t_copula(DataRows rows) {
    Expected<PairedCorrelation> c = close_volume_correlation(rows);
    if (!c) return c.failure();
    if (!c->rho) return c->rho.failure();
    return ModelOutput{{"correlation", num(*c->rho)},
                       {"degrees_of_freedom", num(param_f64(rows, "df", 5.0))},
                       {"model", "t_copula"},
                       {"n_observations", c->pairs}};
}

ModelResult archimedean_copula(DataRows rows) {
    Expected<PairedCorrelation> c = close_volume_correlation(rows);
    if (!c) return c.failure();
    return ModelOutput{{"kappa", num(param_f64(rows, "kappa", 1.0))},
                       {"model", "archimedean_copula"},
                       {"n_observations", c->pairs},
                       {"rank_correlation", num(rho_or_zero(*c))}};
}

ModelResult clayton_copula(DataRows rows) {
    Expected<PairedCorrelation> c = close_volume_correlation(rows);
    if (!c) return c.failure();
    const double rho = rho_or_zero(*c);
    // The floor keeps the divisor positive as rho approaches 1.
    const double theta = 2.0 * rho / std::max(1.0 - rho, 0.01);
    return ModelOutput{{"lower_tail_dependence", true},
                       {"model", "clayton_copula"},
                       {"n_observations", c->pairs},
                       {"theta", num(theta)}};
}

ModelResult gumbel_copula(DataRows rows) {
    Expected<PairedCorrelation> c = close_volume_correlation(rows);
    if (!c) return c.failure();
    double theta = 1.0;
    if (c->rho) {
        theta = 1.0 / (1.0 - std::fabs(*c->rho));
        if (!(theta >= 1.0)) theta = 1.0;  // also NaN
    }
    return ModelOutput{{"model", "gumbel_copula"},
                       {"n_observations", c->pairs},
                       {"theta", num(theta)},
                       {"upper_tail_dependence", true}};
}

ModelResult frank_copula(DataRows rows) {
    Expected<PairedCorrelation> c = close_volume_correlation(rows);
    if (!c) return c.failure();
    // Frank's theta carries the sign of the dependence.
    const double theta = 10.0 * rho_or_zero(*c);
    return ModelOutput{{"model", "frank_copula"},
                       {"n_observations", c->pairs},
                       {"symmetric_tail_dependence", true},
                       {"theta", num(theta)}};
}

}  // namespace vorak::models::timeseries
