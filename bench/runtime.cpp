// Costs of the model runtime: the chain walk for a name no module knows, and
// the shared statistics that many models call on long series.

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/run_model.hpp"
#include "models/runtime/statistics.hpp"

namespace {

using namespace vorak::models;

// Deterministic noise in [-0.5, 0.5).
Series noise(std::size_t n, std::uint64_t seed) {
    Series out(n);
    for (double& v : out) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        v = static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5;
    }
    return out;
}

void BM_RunModelUnknownName(benchmark::State& state) {
    std::vector<DataRow> rows{DataRow{{"close", 100.0}}, DataRow{{"close", 101.0}}};
    for (auto _ : state) {
        ModelResult r = run_model("No_Such_Model", "forecast", rows, 1);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RunModelUnknownName);

void BM_OlsCoefficients(benchmark::State& state) {
    const std::size_t n = 10000;
    const auto k = static_cast<std::uint32_t>(state.range(0));
    Series x = noise(n, 1);
    Series e = noise(n, 2);
    Design rows = polynomial_design_rows(x, k - 1);
    Series y(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = 1.0 + 2.0 * x[i] + 0.1 * e[i];
    for (auto _ : state) {
        Expected<Series> b = ols_coefficients(rows, y);
        benchmark::DoNotOptimize(b);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_OlsCoefficients)->Arg(2)->Arg(5)->Arg(10);

void BM_SimpleLinearRegression(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Series x = index_range_f64(0, n);
    Series y = noise(n, 3);
    for (auto _ : state) {
        Expected<LinearFit> fit = simple_linear_regression(x, y);
        benchmark::DoNotOptimize(fit);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SimpleLinearRegression)->Arg(10000)->Arg(200000);

void BM_HistoricalVar(benchmark::State& state) {
    Series r = noise(static_cast<std::size_t>(state.range(0)), 4);
    for (auto _ : state) benchmark::DoNotOptimize(cvar_of_series(r, 0.95));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HistoricalVar)->Arg(10000)->Arg(200000);

}  // namespace

BENCHMARK_MAIN();
