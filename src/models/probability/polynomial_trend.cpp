// A least-squares polynomial in time through the log returns; the trend only,
// with no residual diffusion reported.
#include "models/probability/probability_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::probability {

ModelResult polynomial_process(DataRows rows) {
    auto closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    auto l = log_returns(*closes);
    if (!l) return l.failure();
    // The normal equations grow with the square of the degree.
    auto degree = param_count(rows, "degree", 3, kMaxOrder);
    if (!degree) return degree.failure();
    const auto d = static_cast<std::uint32_t>(*degree);
    // With n <= degree + 1 observations ols_coefficients refuses the fit.
    auto coefficients = ols_coefficients(polynomial_design_rows(index_range_f64(0, l->size()), d), *l);
    if (!coefficients) return coefficients.failure();
    return ModelOutput{{"model", "polynomial_process"},
                       {"coefficients", num_array(*coefficients)},
                       {"degree", d},
                       {"n_observations", l->size()}};
}

}  // namespace vorak::models::probability
