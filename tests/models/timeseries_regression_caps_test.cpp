// Work limits of the time-series regressions whose cost grows with the series:
// the O(n^2) smoothers refuse long series, and the per-point iteration counts
// shrink their cap as the series grows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/runtime/registry.hpp"

VORAK_DECLARE_MODULE(timeseries)

namespace vorak::models {
namespace {

std::vector<DataRow> closes(std::size_t n, DataRow first_extra = DataRow::object()) {
    std::vector<DataRow> rows;
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) rows.push_back({{"close", 100.0 + static_cast<double>(i % 7)}});
    for (auto& [key, value] : first_extra.items()) rows.front()[key] = value;
    return rows;
}

std::string error_of(const char* model, const std::vector<DataRow>& rows) {
    ModelResult r = timeseries::dispatch(model, "forecast", rows, 1);
    return r ? std::string("(success)") : r.error();
}

TEST(TimeseriesRegressionCaps, QuadraticSmoothersRefuseLongSeries) {
    const std::vector<DataRow> rows = closes(10001);
    EXPECT_EQ(error_of("kernel_regression", rows), "'n_observations' must be at most 10000");
    EXPECT_EQ(error_of("gam", rows), "'n_observations' must be at most 10000");
}

TEST(TimeseriesRegressionCaps, IterationCapsShrinkWithTheSeries) {
    // 100000 closes: Huber passes sort every residual (budget 6e6 sorted
    // values), RANSAC scores every point per draw (budget 5e8 scores).
    EXPECT_EQ(error_of("robust_regression", closes(100000, {{"iterations", 61}})), "'iterations' must be at most 60");
    EXPECT_EQ(error_of("ransac", closes(100000, {{"n_iter", 5001}})), "'n_iter' must be at most 5000");
    // Short series keep the shared iteration cap.
    EXPECT_EQ(error_of("ransac", closes(50, {{"n_iter", 10001}})), "'n_iter' must be at most 10000");
    EXPECT_EQ(error_of("ransac", closes(50, {{"n_iter", 10000}})), "(success)");
}

}  // namespace
}  // namespace vorak::models
