// Summaries of the simple returns of the close series: the share of rising
// steps, their mean and sample deviation, and the count of three-sigma outliers.
// Nothing is fitted: the names served here would need trained weights.
#include <algorithm>
#include <cstdint>

#include "models/ml_models/ml_models_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::ml_models {

ModelResult tree_models(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    // A flat step is not a rise.
    const auto up = std::count_if(returns->begin(), returns->end(), [](double r) { return r > 0.0; });
    const double up_ratio = static_cast<double>(up) / static_cast<double>(returns->size());
    return ModelOutput{{"model", "tree_models"},
                       {"note", "Trained tree/boosting models require weights. Returning data summary."},
                       {"up_ratio", num(up_ratio)}};
}

ModelResult dimensionality_reduction(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    // One series has one component, which explains all of its variance.
    return ModelOutput{{"mean", num(mean(*returns))},
                       {"model", "dimensionality_reduction"},
                       {"n_components", std::uint64_t{1}},
                       {"note", "PCA on return series: first component captures trend"},
                       {"std", num(sample_std(*returns))},
                       {"variance_explained", 1.0}};
}

ModelResult anomaly_detection(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    // The sample deviation is 0 for a single return, so then only a return off
    // the mean would count, and a single return is its own mean.
    const std::size_t outliers =
        three_sigma_outlier_indices(*returns, mean(*returns), sample_std(*returns)).size();
    return ModelOutput{{"model", "anomaly_detection"},
                       {"n_anomalies", std::uint64_t{outliers}},
                       {"note", "Anomaly models need trained weights for full detection"},
                       {"threshold", 3.0}};
}

}  // namespace vorak::models::ml_models
