// Comparisons of two lists the request gives: the Diebold-Mariano statistic of
// two forecast-error series under squared loss (no autocorrelation correction,
// no p-value), the two-sample Kolmogorov-Smirnov distance and the population
// stability index of two bucket distributions (no binning, no rescaling).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"
#include "models/runtime/tests.hpp"
#include "models/validation/validation_models.hpp"

namespace vorak::models::validation {

namespace {

// A list given as an array in the first row (an empty array is an empty
// list) or as a column; a key that gives neither is refused rather than
// answered from made-up numbers.
Expected<Series> required_list(DataRows rows, std::string_view key) {
    std::optional<Series> list = array_or_column(rows, key);
    if (!list) return ModelError{fmt::format("data must contain at least one numeric '{}' value", key)};
    return *std::move(list);
}

// e1[i]^2 - e2[i]^2 for the first n pairs.
Series dm_loss_differentials(std::span<const double> e1, std::span<const double> e2, std::size_t n) {
    Series d;
    d.reserve(n);
    for (std::size_t i = 0; i < n; ++i) d.push_back(e1[i] * e1[i] - e2[i] * e2[i]);
    return d;
}

}  // namespace

ModelResult diebold_mariano(DataRows rows) {
    Expected<Series> e1 = required_list(rows, "errors_1");
    if (!e1) return e1.failure();
    Expected<Series> e2 = required_list(rows, "errors_2");
    if (!e2) return e2.failure();
    const std::size_t n = std::min(e1->size(), e2->size());
    const Series d = dm_loss_differentials(*e1, *e2, n);
    const double m = mean(d);
    const double var = population_variance(d);
    // Each loss differential is rounded at the size of the two squared errors.
    double scale = 0.0;
    for (std::size_t i = 0; i < n; ++i) scale = std::max(scale, (*e1)[i] * (*e1)[i] + (*e2)[i] * (*e2)[i]);
    const bool flat = !(var > 0.0) || zero_up_to_rounding(std::sqrt(var), n, scale);
    const double dm = flat ? 0.0 : m / std::sqrt(var / static_cast<double>(n));
    return ModelOutput{{"model", "diebold_mariano"},
                       {"dm_statistic", num(dm)},
                       {"model1_better", dm < 0.0},
                       {"n", static_cast<std::uint64_t>(n)}};
}

ModelResult ks_test(DataRows rows) {
    Expected<Series> a = required_list(rows, "sample_a");
    if (!a) return a.failure();
    Expected<Series> b = required_list(rows, "sample_b");
    if (!b) return b.failure();
    return ModelOutput{{"model", "ks_test"}, {"statistic", num(ks_two_sample_statistic(*a, *b))}};
}

ModelResult population_stability(DataRows rows) {
    Expected<Series> original = required_list(rows, "original");
    if (!original) return original.failure();
    Expected<Series> current = required_list(rows, "new");
    if (!current) return current.failure();
    const std::size_t m = std::min(original->size(), current->size());
    double psi = -0.0;
    for (std::size_t i = 0; i < m; ++i) {
        const double o = (*original)[i];
        const double w = (*current)[i];
        // An empty bucket on either side has no log ratio; it adds nothing.
        if (o > 0.0 && w > 0.0) psi += (w - o) * std::log(w / o);
    }
    return ModelOutput{{"model", "psi"},
                       {"psi", num(psi)},
                       {"stable", psi < 0.1},
                       {"moderate", psi < 0.25},
                       {"unstable", psi >= 0.25}};
}

}  // namespace vorak::models::validation
