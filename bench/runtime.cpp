// Costs of the model runtime: one Black-Scholes-Merton answer (rows in,
// answer out, with the heap allocations it makes), the chain walk for a name
// no module knows, and the shared statistics that many models call on long
// series.
//
//   vorak_bench_runtime --once-answer N   runs N answers (bench/callgrind.sh
//                                         counts their instructions)

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/run_model.hpp"
#include "models/runtime/statistics.hpp"
#include "records/prediction.hpp"

// Every heap allocation of the program is counted. (GCC takes the free()
// in these replacements for a mismatch with the new-expressions they serve.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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

// The request body of bench/http_load.sh's /predict.
const std::string predict_body =
    R"({"task":"forecast","model":"black_scholes_merton","symbol":"X","data":[{"spot":100,"strike":105,"t":0.5,"r":0.05,"sigma":0.2}]})";

const vorak::records::PredictionRequest& predict_request() {
    static const vorak::records::PredictionRequest request = [] {
        auto read = vorak::json::read_json_body<vorak::records::PredictionRequest>(predict_body);
        if (!read) std::abort();
        return std::move(read).value();
    }();
    return request;
}

// Rows in (as read from the body), answer object out.
[[gnu::noinline]] ModelResult one_answer(const vorak::records::PredictionRequest& request) {
    return run_model(request.model, "forecast", request.data, request.horizon);
}

// Body text in, answer text out: the request read, the model run, the
// response written.
[[gnu::noinline]] std::string one_predict(const std::string& body) {
    auto read = vorak::json::read_json_body<vorak::records::PredictionRequest>(body);
    if (!read) std::abort();
    const auto& request = read.value();
    ModelResult result = run_model(request.model, "forecast", request.data, request.horizon);
    if (!result) std::abort();
    return vorak::records::write_prediction_response(
        {vorak::records::served_model_name(), request.model, "forecast", request.symbol, std::move(*result),
         request.data.size(), "free"});
}

// The service builds the chain index as it starts, and the first name asked
// of a process only scans the tables, so the index is built here at once; one
// answer and one /predict then set up whatever else is made on first use.
// What is counted after this is a served answer's cost alone.
void warm_up() {
    prepare_model_index();
    benchmark::DoNotOptimize(one_answer(predict_request()));
    benchmark::DoNotOptimize(one_predict(predict_body));
}

template <class F>
void count_allocations(benchmark::State& state, F run) {
    warm_up();
    benchmark::DoNotOptimize(run());
    const std::uint64_t before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(run());
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_BlackScholesMertonAnswer(benchmark::State& state) {
    count_allocations(state, [] { return one_answer(predict_request()); });
}
BENCHMARK(BM_BlackScholesMertonAnswer);

void BM_PredictBodyToAnswerText(benchmark::State& state) {
    count_allocations(state, [] { return one_predict(predict_body); });
}
BENCHMARK(BM_PredictBodyToAnswerText);

// The Black-Scholes-Merton answer's shape (twenty members, two of them
// nested objects) built and dropped, as the model's answer and, for
// reference, as nlohmann::json.
template <class Json>
[[gnu::noinline]] Json option_answer_shape(double x) {
    Json greeks{{"delta_call", x}, {"delta_put", x}, {"gamma", x}, {"theta_call", x},
                {"theta_put", x},  {"vega", x},      {"rho_call", x}, {"rho_put", x}};
    Json params{{"spot", x}, {"strike", x}, {"t", x}, {"r", x}, {"sigma", x}};
    return Json{{"model", "black_scholes_merton"}, {"call", x}, {"put", x}, {"d1", x}, {"d2", x},
                {"greeks", std::move(greeks)}, {"params", std::move(params)}};
}

void BM_BuildAnswerShape(benchmark::State& state) {
    count_allocations(state, [] { return option_answer_shape<ModelOutput>(0.5); });
}
BENCHMARK(BM_BuildAnswerShape);

void BM_BuildAnswerShapeAsNlohmann(benchmark::State& state) {
    count_allocations(state, [] { return option_answer_shape<nlohmann::json>(0.5); });
}
BENCHMARK(BM_BuildAnswerShapeAsNlohmann);

// The same request with many rows (the model reads the first): the
// allocations stay put whatever the number of rows.
void BM_PredictBodyToAnswerTextRows(benchmark::State& state) {
    std::string body = R"({"task":"forecast","model":"black_scholes_merton","symbol":"X","data":[)";
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        if (i > 0) body += ',';
        body += R"({"spot":100,"strike":105,"t":0.5,"r":0.05,"sigma":0.2,"date":"2024-01-02"})";
    }
    body += "]}";
    count_allocations(state, [&] { return one_predict(body); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_PredictBodyToAnswerTextRows)->Arg(1)->Arg(100)->Arg(10000)->Arg(29000);

// The allocations of reading those rows alone, read-only against built as
// nlohmann values.
std::string option_rows(std::int64_t n) {
    std::string text = "[";
    for (std::int64_t i = 0; i < n; ++i) {
        if (i > 0) text += ',';
        text += R"({"spot":100,"strike":105,"t":0.5,"r":0.05,"sigma":0.2,"date":"2024-01-02"})";
    }
    return text + "]";
}

void BM_ReadRowsReadOnly(benchmark::State& state) {
    const std::string text = option_rows(state.range(0));
    count_allocations(state, [&] { return vorak::json::read_json_body<vorak::json::Rows>(text).ok(); });
}
BENCHMARK(BM_ReadRowsReadOnly)->Arg(1)->Arg(100)->Arg(10000)->Arg(29000);

void BM_ReadRowsBuilt(benchmark::State& state) {
    const std::string text = option_rows(state.range(0));
    count_allocations(state, [&] { return vorak::json::read_json_body<std::vector<nlohmann::json>>(text).ok(); });
}
BENCHMARK(BM_ReadRowsBuilt)->Arg(1)->Arg(100)->Arg(10000)->Arg(29000);

extern "C" [[gnu::noinline]] void vorak_counted_answers(long n) {
    for (long i = 0; i < n; ++i) benchmark::DoNotOptimize(one_answer(predict_request()));
}
extern "C" [[gnu::noinline]] void vorak_counted_predicts(long n) {
    for (long i = 0; i < n; ++i) benchmark::DoNotOptimize(one_predict(predict_body));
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

int main(int argc, char** argv) {
    if (argc == 3 && (std::string_view(argv[1]) == "--once-answer" || std::string_view(argv[1]) == "--once-predict")) {
        const long n = std::atol(argv[2]);
        warm_up();
        const std::uint64_t before = allocations.load();
        if (std::string_view(argv[1]) == "--once-answer") vorak_counted_answers(n);
        else vorak_counted_predicts(n);
        std::printf("%.1f\n", static_cast<double>(allocations.load() - before) / static_cast<double>(n));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
