// The JSON reader on 2 MiB of data rows against nlohmann::json::parse of the
// same text (and RapidJSON and simdjson when they are installed), and the
// writer's two forms.
//
//   vorak_bench_json --once NAME   reads the rows text once with reader NAME
//                                  (bench/callgrind.sh counts its instructions)
//
// Each pair builds and drops the same kind of value. Dropping a std::vector
// of rows front to back lets glibc hand the freed heap back to the system,
// and the next round faults it in again at a cost that has nothing to do
// with reading; the program keeps freed memory, as a long-running service
// would, so that the figures show the readers.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#if VORAK_BENCH_RAPIDJSON
#include <rapidjson/document.h>
#endif
#if VORAK_BENCH_SIMDJSON
#include <simdjson.h>
#endif

#include "json/record.hpp"
#include "json/rows.hpp"
#include "json/writer.hpp"

namespace {

using Rows = std::vector<nlohmann::json>;
using ReadRows = vorak::json::Rows;

// Rows of four members as model requests carry them (a date, a float close,
// an integer volume and a float return): 2 MiB of them.
const std::string& four_member_rows_text() {
    static const std::string text = [] {
        std::string out = "[";
        std::uint64_t state = 7;
        for (int i = 0; out.size() < 2 * 1024 * 1024; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            if (i > 0) out += ',';
            out += fmt::format(R"({{"date":"2024-{:02}-{:02}","close":{},"volume":{},"returns":{}}})", i % 12 + 1,
                               i % 28 + 1, 100.0 + static_cast<double>(state >> 40) / 1e5, state >> 46,
                               static_cast<double>(static_cast<std::int64_t>(state >> 50) - 8000) / 1e6);
        }
        out += "]";
        return out;
    }();
    return text;
}

// Price rows with eight members: floats, integers and a few texts.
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

// Reads a rows text once per iteration. With Drop::untimed only the
// reading is timed (dropping the value costs both readers of a pair the same
// and would hide the difference between them); with Drop::timed the value is
// dropped inside the timing: the figures of the comparison with the other
// readers, whose values cost little to drop.
enum class Drop { untimed, timed };

template <Drop drop = Drop::untimed, class F>
void read_rows_text(benchmark::State& state, const std::string& text, F read) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::optional<decltype(read(text))> value(read(text));
        benchmark::DoNotOptimize(*value);
        if constexpr (drop == Drop::timed) value.reset();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The readers compared, by name: each reads a whole text and returns what it
// built (dropped by the caller).
const auto vorak_value = [](const std::string& t) { return vorak::json::read_json_text<nlohmann::json>(t); };
const auto vorak_rows = [](const std::string& t) { return vorak::json::read_json_text<Rows>(t); };
const auto vorak_rows_body = [](const std::string& t) { return vorak::json::read_json_body<Rows>(t); };
// The rows as a request is read: the read-only form.
const auto vorak_read_rows = [](const std::string& t) { return vorak::json::read_json_body<ReadRows>(t); };
const auto nlohmann_value = [](const std::string& t) { return nlohmann::json::parse(t); };
const auto nlohmann_rows = [](const std::string& t) {
    return Rows(std::move(nlohmann::json::parse(t).get_ref<Rows&>()));
};
#if VORAK_BENCH_RAPIDJSON
// RapidJSON's default parse, and with its correctly rounded floats (as
// vorak's reader and nlohmann's are).
const auto rapidjson_default = [](const std::string& t) {
    auto document = std::make_unique<rapidjson::Document>();
    document->Parse(t.data(), t.size());
    if (document->HasParseError()) std::abort();
    return document;
};
const auto rapidjson_full_precision = [](const std::string& t) {
    auto document = std::make_unique<rapidjson::Document>();
    document->Parse<rapidjson::kParseFullPrecisionFlag>(t.data(), t.size());
    if (document->HasParseError()) std::abort();
    return document;
};
#endif
#if VORAK_BENCH_SIMDJSON
// simdjson as it is meant to be used: one parser whose buffers are kept from
// one document to the next, and a padded copy of the text made once.
const auto simdjson_dom = [](const std::string& t) {
    static simdjson::dom::parser parser;
    static const simdjson::padded_string padded(t);
    simdjson::dom::element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) std::abort();
    return root;
};
#endif

void BM_ReadValue(benchmark::State& state) { read_rows_text(state, rows_text(), vorak_value); }
BENCHMARK(BM_ReadValue)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NlohmannParseValue(benchmark::State& state) { read_rows_text(state, rows_text(), nlohmann_value); }
BENCHMARK(BM_NlohmannParseValue)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadRows(benchmark::State& state) { read_rows_text(state, rows_text(), vorak_rows); }
BENCHMARK(BM_ReadRows)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadRowsBody(benchmark::State& state) { read_rows_text(state, rows_text(), vorak_rows_body); }
BENCHMARK(BM_ReadRowsBody)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadRowsReadOnly(benchmark::State& state) { read_rows_text(state, rows_text(), vorak_read_rows); }
BENCHMARK(BM_ReadRowsReadOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NlohmannParseRows(benchmark::State& state) { read_rows_text(state, rows_text(), nlohmann_rows); }
BENCHMARK(BM_NlohmannParseRows)->UseManualTime()->Unit(benchmark::kMillisecond);

// 2 MiB of four-member rows (a date text and three numbers each) read and
// dropped, each reader in the same run.
void BM_FourMemberRows_Vorak(benchmark::State& state) {
    read_rows_text<Drop::timed>(state, four_member_rows_text(), vorak_read_rows);
}
BENCHMARK(BM_FourMemberRows_Vorak)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same rows built as nlohmann values by vorak's reader, so that what
// the read-only form saves is seen beside it.
void BM_FourMemberRows_VorakBuilt(benchmark::State& state) {
    read_rows_text<Drop::timed>(state, four_member_rows_text(), vorak_rows_body);
}
BENCHMARK(BM_FourMemberRows_VorakBuilt)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FourMemberRows_Nlohmann(benchmark::State& state) {
    read_rows_text<Drop::timed>(state, four_member_rows_text(), nlohmann_value);
}
BENCHMARK(BM_FourMemberRows_Nlohmann)->UseManualTime()->Unit(benchmark::kMillisecond);

#if VORAK_BENCH_RAPIDJSON
void BM_FourMemberRows_RapidJson(benchmark::State& state) {
    read_rows_text<Drop::timed>(state, four_member_rows_text(), rapidjson_default);
}
BENCHMARK(BM_FourMemberRows_RapidJson)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FourMemberRows_RapidJsonFullPrecision(benchmark::State& state) {
    read_rows_text<Drop::timed>(state, four_member_rows_text(), rapidjson_full_precision);
}
BENCHMARK(BM_FourMemberRows_RapidJsonFullPrecision)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

#if VORAK_BENCH_SIMDJSON
void BM_FourMemberRows_Simdjson(benchmark::State& state) {
    read_rows_text<Drop::timed>(state, four_member_rows_text(), simdjson_dom);
}
BENCHMARK(BM_FourMemberRows_Simdjson)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

// One read and drop of the four-member rows, for an instruction count
// (callgrind --toggle-collect=vorak_counted_read).
template <class F>
[[gnu::noinline]] void counted_read(F read) {
    auto value = read(four_member_rows_text());
    benchmark::DoNotOptimize(value);
}

extern "C" [[gnu::noinline]] void vorak_counted_read(void (*read)()) { read(); }

int read_once(std::string_view name) {
    four_member_rows_text();
    void (*read)() = nullptr;
    if (name == "vorak") read = [] { counted_read(vorak_read_rows); };
    if (name == "vorak_built") read = [] { counted_read(vorak_rows_body); };
    if (name == "nlohmann") read = [] { counted_read(nlohmann_value); };
#if VORAK_BENCH_RAPIDJSON
    if (name == "rapidjson") read = [] { counted_read(rapidjson_default); };
    if (name == "rapidjson_full_precision") read = [] { counted_read(rapidjson_full_precision); };
#endif
#if VORAK_BENCH_SIMDJSON
    if (name == "simdjson") {
        simdjson_dom(four_member_rows_text());  // the parser's buffers and the padded copy, made once
        read = [] { counted_read(simdjson_dom); };
    }
#endif
    if (read == nullptr) {
        std::fprintf(stderr, "no reader named %.*s\n", static_cast<int>(name.size()), name.data());
        return 2;
    }
    vorak_counted_read(read);
    std::printf("%zu\n", four_member_rows_text().size());
    return 0;
}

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
    if (argc == 3 && std::string_view(argv[1]) == "--once") return read_once(argv[2]);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
