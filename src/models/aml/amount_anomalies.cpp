// The three-sigma scan of the "amount" column: positions are indices into the
// collected amounts, not row numbers. With so few values that no point can lie
// three population deviations out, nothing is flagged; that is not an error.
#include <cstdint>
#include <utility>

#include "models/aml/aml_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::aml {

ModelResult amount_anomalies(DataRows rows) {
    const Series amounts = collect_numeric_field(rows, "amount");
    if (amounts.size() < 3) {
        return ModelOutput{{"model", "anomaly_aml"}, {"note", "Insufficient data for anomaly detection"}};
    }
    const double centre = mean(amounts);
    const double spread = population_std(amounts);
    ModelOutput indices = ModelOutput::array();
    for (std::size_t i : three_sigma_outlier_indices(amounts, centre, spread)) {
        indices.push_back(static_cast<std::uint64_t>(i));
    }
    const std::uint64_t count = indices.size();
    return ModelOutput{{"indices", std::move(indices)},
                       {"mean", num(centre)},
                       {"model", "anomaly_aml"},
                       {"n_anomalies", count},
                       {"std", num(spread)}};
}

}  // namespace vorak::models::aml
