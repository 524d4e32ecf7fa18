// The JSON reader on 2 MiB of data rows against nlohmann::json::parse of the
// same text, and the writer's two forms.
//
// Each pair builds and drops the same kind of value. Dropping a std::vector
// of rows front to back lets glibc hand the freed heap back to the system,
// and the next round faults it in again at a cost that has nothing to do
// with reading; the program keeps freed memory, as a long-running service
// would, so that the figures show the readers.
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "json/record.hpp"
#include "json/writer.hpp"

namespace {

using Rows = std::vector<nlohmann::json>;

// Price rows as requests carry them: floats, integers and a few texts.
const std::string& rows_text() {
    static const std::string text = [] {
        std::string out = "[";
        std::uint64_t state = 42;
        for (int i = 0; out.size() < 2 * 1024 * 1024; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const double close = 100.0 + static_cast<double>(state >> 40) / 1e5;
            if (i > 0) out += ',';
            out += fmt::format(
                R"({{"date":"2024-01-{:02}","open":{},"high":{},"low":{},"close":{},"volume":{},"returns":{},"symbol":"BTC"}})",
                i % 28 + 1, close - 0.5, close + 1.25, close - 1.75, close, state >> 44,
                static_cast<double>(static_cast<std::int64_t>(state >> 50) - 8000) / 1e6);
        }
        out += "]";
        return out;
    }();
    return text;
}

// Reads the rows text once per iteration. Only the reading is timed:
// dropping the value costs both readers the same and would hide the
// difference between them.
template <class F>
void read_rows_text(benchmark::State& state, F read) {
    const std::string& text = rows_text();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto value = read(text);
        benchmark::DoNotOptimize(value);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadValue(benchmark::State& state) {
    read_rows_text(state, [](const std::string& t) { return vorak::json::read_json_text<nlohmann::json>(t); });
}
BENCHMARK(BM_ReadValue)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NlohmannParseValue(benchmark::State& state) {
    read_rows_text(state, [](const std::string& t) { return nlohmann::json::parse(t); });
}
BENCHMARK(BM_NlohmannParseValue)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadRows(benchmark::State& state) {
    read_rows_text(state, [](const std::string& t) { return vorak::json::read_json_text<Rows>(t); });
}
BENCHMARK(BM_ReadRows)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadRowsBody(benchmark::State& state) {
    read_rows_text(state, [](const std::string& t) { return vorak::json::read_json_body<Rows>(t); });
}
BENCHMARK(BM_ReadRowsBody)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NlohmannParseRows(benchmark::State& state) {
    read_rows_text(state, [](const std::string& t) { return Rows(std::move(nlohmann::json::parse(t).get_ref<Rows&>())); });
}
BENCHMARK(BM_NlohmannParseRows)->UseManualTime()->Unit(benchmark::kMillisecond);

// Writes the rows once per iteration.
template <class F>
void write_rows(benchmark::State& state, F write) {
    const nlohmann::json rows = std::move(vorak::json::read_json_text<nlohmann::json>(rows_text())).value();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = write(rows);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_WriteCompact(benchmark::State& state) {
    write_rows(state, [](const nlohmann::json& v) { return vorak::json::write_compact(v); });
}
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);

void BM_WriteIndented(benchmark::State& state) {
    write_rows(state, [](const nlohmann::json& v) { return vorak::json::write_indented(v); });
}
BENCHMARK(BM_WriteIndented)->Unit(benchmark::kMillisecond);

void BM_NlohmannDump(benchmark::State& state) {
    write_rows(state, [](const nlohmann::json& v) { return v.dump(); });
}
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
