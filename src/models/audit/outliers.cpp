// The three-sigma test of the "close" series with the population deviation.
// With few values one far point cannot reach 3 sigma (at most sqrt(n - 1)
// deviations out), so small samples flag nothing; that is the rule, not a fault.
#include <cstdint>
#include <utility>

#include "models/audit/audit_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::audit {

ModelResult outlier_detection(DataRows rows) {
    const Series closes = collect_numeric_field(rows, "close");
    if (closes.size() < 3) return ModelError{"Need >= 3 values for outlier detection"};
    const double centre = mean(closes);
    const double spread = population_std(closes);
    ModelOutput indices = ModelOutput::array();
    for (std::size_t i : three_sigma_outlier_indices(closes, centre, spread)) {
        indices.push_back(static_cast<std::uint64_t>(i));
    }
    const std::uint64_t count = indices.size();
    return ModelOutput{{"indices", std::move(indices)},
                       {"mean", num(centre)},
                       {"model", "outlier_detection"},
                       {"n_outliers", count},
                       {"std", num(spread)},
                       {"threshold_sigma", num(3.0)}};
}

}  // namespace vorak::models::audit
