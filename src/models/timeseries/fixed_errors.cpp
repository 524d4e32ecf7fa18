/*
 * Builds the constant error that the figarch_ts entry returns without reading rows.
 */
#include "models/timeseries/timeseries_models.hpp"

namespace vorak::models::timeseries {

ModelError figarch_columns_error() {
    return ModelError{"model 'figarch' requires additional data columns: volatility"};
}

}  // namespace vorak::models::timeseries
