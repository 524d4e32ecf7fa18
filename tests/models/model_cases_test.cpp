// The one runner of the model cases: every tests/models/cases/*.json file
// lists cases that run through run_model (the whole chain), or through one
// module's dispatcher when the case names it ("module": "implied"), and state
// either the members that matter or the exact error text. A case of a name
// that several modules accept names the module that must answer, so that a
// module landing later in the chain cannot take it over unnoticed. Each case
// becomes its own test, named <file>_<case name>.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "json/record.hpp"
#include "json/rows.hpp"
#include "json/writer.hpp"
#include "models/runtime/run_model.hpp"

namespace vorak::models {
namespace {

using nlohmann::json;

// ---- comparing a result against the expected members ----

std::string shown(const json& value) { return value.dump(); }

// Compares two integers by value across their storage kinds. Parsing keeps a non-negative integer
// as unsigned and a negative one as signed, while an int put in by code is signed, so a 5 from a
// case file and a 5 from a model may differ in kind. Both arguments must be integers already,
// which compare_number sees to.
bool same_integer(const json& expected, const json& actual) {
    if (expected.is_number_unsigned() && actual.is_number_unsigned()) {
        return expected.get<std::uint64_t>() == actual.get<std::uint64_t>();
    }
    if (!expected.is_number_unsigned() && !actual.is_number_unsigned()) {
        return expected.get<std::int64_t>() == actual.get<std::int64_t>();
    }
    const json& signed_one = expected.is_number_unsigned() ? actual : expected;
    const json& unsigned_one = expected.is_number_unsigned() ? expected : actual;
    std::int64_t s = signed_one.get<std::int64_t>();
    // The sign is tested before the cast, because -1 cast to unsigned becomes 18446744073709551615
    // and would match that number.
    return s >= 0 && static_cast<std::uint64_t>(s) == unsigned_one.get<std::uint64_t>();
}

// Any expected object with an "approx" member is taken as a tolerance, so a result member that is
// itself an object holding "approx" cannot be compared as a plain object.
bool is_approx(const json& expected) { return expected.is_object() && expected.contains("approx"); }

void compare_value(const json& expected, const json& actual, const std::string& path,
                   std::vector<std::string>& faults);

void compare_approx(const json& expected, const json& actual, const std::string& path,
                    std::vector<std::string>& faults) {
    const json& x = expected["approx"];
    auto tol = expected.find("tol");
    // A badly written tolerance becomes a fault of the case rather than an exception. The size
    // check also refuses extra members, so nothing beside the two can be silently ignored.
    if (!x.is_number() || tol == expected.end() || !tol->is_number() || expected.size() != 2) {
        faults.push_back(fmt::format("{}: malformed approx {} (wants {{\"approx\": x, \"tol\": t}})", path,
                                     shown(expected)));
        return;
    }
    // Null or text is refused before the tolerance is looked at: an expected 0 with a tolerance of
    // 1 does not accept null.
    if (!actual.is_number()) {
        faults.push_back(fmt::format("{}: expected about {}, got {}", path, shown(x), shown(actual)));
        return;
    }
    double a = actual.get<double>();
    double want = x.get<double>();
    double t = tol->get<double>();
    // Written as a negated <= so that a NaN, for which each comparison is false, counts as a
    // fault. A tolerance of 0 is allowed and asks for equality.
    if (!(std::abs(a - want) <= t)) {
        faults.push_back(fmt::format("{}: expected {} within {}, got {} (off by {})", path, shown(x), t,
                                     shown(actual), std::abs(a - want)));
    }
}

// The kind of the expected number sets the rule. An expected 3 takes only an integer, whereas an
// expected 3.0 takes 3 as well as 3.0. There is no tolerance in either case; a value that needs
// one must be written with "approx".
void compare_number(const json& expected, const json& actual, const std::string& path,
                    std::vector<std::string>& faults) {
    if (!actual.is_number()) {
        faults.push_back(fmt::format("{}: expected {}, got {}", path, shown(expected), shown(actual)));
        return;
    }
    if (expected.is_number_integer()) {
        // Counts go into results as integers: a float there is a fault even
        // when its value is whole.
        if (actual.is_number_float()) {
            faults.push_back(fmt::format("{}: expected the integer {}, got the float {}", path, shown(expected),
                                         shown(actual)));
        } else if (!same_integer(expected, actual)) {
            faults.push_back(fmt::format("{}: expected {}, got {}", path, shown(expected), shown(actual)));
        }
        return;
    }
    if (!(expected.get<double>() == actual.get<double>())) {
        faults.push_back(fmt::format("{}: expected {}, got {}", path, shown(expected), shown(actual)));
    }
}

// Walks the expected value and lets its kind choose the comparison. Objects are matched loosely,
// as members found only in the result are passed over, but arrays must agree in length and order.
// Faults are appended and the walk goes on, so one run can show several mismatches, each with its
// path.
void compare_value(const json& expected, const json& actual, const std::string& path,
                   std::vector<std::string>& faults) {
    // Must come before the object branch, since a tolerance is an object too and would otherwise
    // be searched for in the result member by member.
    if (is_approx(expected)) {
        compare_approx(expected, actual, path, faults);
    } else if (expected.is_object()) {
        if (!actual.is_object()) {
            faults.push_back(fmt::format("{}: expected an object, got {}", path, shown(actual)));
            return;
        }
        for (const auto& [key, value] : expected.items()) {
            auto found = actual.find(key);
            // The root has an empty path, so top-level members get no leading dot: "fit" first,
            // then "fit.slope".
            std::string inner = path.empty() ? key : path + "." + key;
            // An absent member differs from a null one: expecting null for a member that is not
            // there is still a fault.
            if (found == actual.end()) {
                faults.push_back(fmt::format("{}: missing", inner));
            } else {
                compare_value(value, *found, inner, faults);
            }
        }
    } else if (expected.is_array()) {
        // A wrong length gives one fault showing the whole value, and the elements are not
        // compared, as their positions may no longer correspond.
        if (!actual.is_array() || actual.size() != expected.size()) {
            faults.push_back(fmt::format("{}: expected {} values, got {}", path, expected.size(), shown(actual)));
            return;
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            compare_value(expected[i], actual[i], fmt::format("{}[{}]", path, i), faults);
        }
    } else if (expected.is_number()) {
        compare_number(expected, actual, path, faults);
    } else if (expected != actual) {
        // Texts, booleans and null end up here and must be equal in kind and value.
        faults.push_back(fmt::format("{}: expected {}, got {}", path, shown(expected), shown(actual)));
    }
}

// The faults of `actual` against the members listed in `expected`; empty when it matches.
std::vector<std::string> compare_expected(const json& expected, const json& actual) {
    std::vector<std::string> faults;
    compare_value(expected, actual, "", faults);
    return faults;
}

// ---- loading the case files ----

struct ModelCase {
    // Left empty when a case is built and filled in by load_cases, which knows the names already
    // used.
    std::string test_name;
    std::string file;
    // An empty object when the file itself could not be used.
    json body;               // the case object as written
    std::string load_error;  // set when the file or the case cannot be used
};

// Found by gtest through the namespace of ModelCase, so it has to stay beside that type. It lets a
// failure show the file and case.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.file << ": " << c.body.value("name", "?"); }

// Reduces a text to the ASCII letters, digits and underscores that gtest takes in a parameterised
// test name. It works byte by byte, so a two-byte UTF-8 character becomes two underscores.
// Different texts can end up equal, as "a b" and "a-b" do, which is why load_cases counts repeats.
std::string sanitised(std::string_view text) {
    std::string out;
    for (char ch : text) {
        bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        out.push_back(word ? ch : '_');
    }
    return out.empty() ? "_" : out;
}

// Returns null for a name outside the chain. case_format_fault turns that into a fault, and the
// test body relies on this when it dereferences the result.
const ModuleTable* module_named(std::string_view name) {
    for (const ModuleTable* table : module_chain()) {
        if (table->module == name) return table;
    }
    return nullptr;
}

// Returns the first fault found, or an empty text for a usable case. The checks run from the
// outside in: the body must be known to be an object before its members are read, and a member
// must be a text before it is taken as one.
std::string case_format_fault(const json& body) {
    // Unknown members are refused so that a slip such as "expected" for "expect" is reported by
    // name. "comment" is accepted here and not used further.
    static const char* const kKnown[] = {"name", "model", "module", "rows", "expect", "error", "comment"};
    if (!body.is_object()) return "a case must be an object";
    for (const auto& [key, value] : body.items()) {
        if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown)) {
            return fmt::format("unknown member \"{}\"", key);
        }
    }
    if (!body.contains("name") || !body["name"].is_string()) return "\"name\" must be a text";
    if (!body.contains("model") || !body["model"].is_string()) return "\"model\" must be a text";
    if (!body.contains("rows") || !body["rows"].is_array()) return "\"rows\" must be an array";
    if (body.contains("module") && (!body["module"].is_string() || module_named(body["module"].get<std::string>()) == nullptr)) {
        return "\"module\" must name a module of the chain";
    }
    bool has_expect = body.contains("expect");
    bool has_error = body.contains("error");
    // Equal flags mean both are present or both are absent. Without either, a case would have
    // nothing to check.
    if (has_expect == has_error) return "a case holds exactly one of \"expect\" and \"error\"";
    if (has_expect && !body["expect"].is_object()) return "\"expect\" must be an object";
    if (has_error && !body["error"].is_string()) return "\"error\" must be a text";
    return {};
}

// Called while gtest registers its tests, before any of them runs, so there is no test yet that
// could fail. A file or case that cannot be used is therefore kept as a case with load_error set,
// and it fails when its turn comes instead of vanishing from the run.
std::vector<ModelCase> load_cases() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(VORAK_SOURCE_DIR) / "tests" / "models" / "cases";
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code overload a missing folder counts as no files rather than throwing during
    // registration.
    if (fs::is_directory(folder, ec)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            // Only the folder itself is read, not its subfolders.
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
        }
    }
    // Directory order is unspecified. Sorting keeps the order of the tests the same from run to
    // run, and with it which of two equal names gets the counter.
    std::sort(files.begin(), files.end());

    std::vector<ModelCase> cases;
    std::map<std::string, int> taken;
    auto add = [&](ModelCase c, std::string_view case_name) {
        std::string name = sanitised(c.file) + "_" + sanitised(case_name);
        // gtest needs unique names; a repeated name gets a counter.
        int seen = taken[name]++;
        // The first use keeps the plain name and the second has seen == 1, giving the suffix _2.
        c.test_name = seen == 0 ? name : fmt::format("{}_{}", name, seen + 1);
        cases.push_back(std::move(c));
    };
    for (const fs::path& path : files) {
        std::string file = path.stem().string();
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        json document;
        try {
            document = json::parse(text.str());
        } catch (const json::exception& e) {
            // One placeholder case stands for the whole file, and the loop goes on to the next
            // file.
            add(ModelCase{{}, file, json::object(), fmt::format("{}: not JSON: {}", path.string(), e.what())},
                "unreadable");
            continue;
        }
        if (!document.is_object() || !document.contains("cases") || !document["cases"].is_array()) {
            add(ModelCase{{}, file, json::object(), fmt::format("{}: wants {{\"cases\": [...]}}", path.string())},
                "unreadable");
            continue;
        }
        std::size_t index = 0;
        for (const json& body : document["cases"]) {
            std::string fault = case_format_fault(body);
            // A case still needs a test name when its own is absent or not a text, so it falls
            // back to its zero-based position, for example case_0.
            std::string name = body.is_object() && body.contains("name") && body["name"].is_string()
                                   ? body["name"].get<std::string>()
                                   : fmt::format("case_{}", index);
            if (!fault.empty()) fault = fmt::format("{}: case {} ({}): {}", path.string(), index, name, fault);
            // A faulty case keeps its body as written; load_error is what stops the test from
            // using it.
            add(ModelCase{{}, file, body, fault}, name);
            ++index;
        }
    }
    return cases;
}

class ModelCases : public ::testing::TestWithParam<ModelCase> {};

// With no case files yet there is nothing to instantiate.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ModelCases);

// Runs a case twice, on rows built from the parsed file and on rows read back from their written
// text, and demands the same answer from both. Only then is the first answer held against the
// expected error or members.
TEST_P(ModelCases, Run) {
    const ModelCase& c = GetParam();
    // Has to come first: the lines below read members of a const object, which nlohmann::json
    // allows only for keys that exist, and dereference the named module.
    ASSERT_TRUE(c.load_error.empty()) << c.load_error;
    const json& body = c.body;
    std::vector<DataRow> rows(body["rows"].begin(), body["rows"].end());
    const std::string model = body["model"].get<std::string>();
    auto run = [&](DataRows given) {
        // Naming a module skips the rest of the chain. The model name is lowered here because this
        // path does not pass through run_model, which accepts capitals itself.
        return body.contains("module")
                   ? dispatch_table(*module_named(body["module"].get<std::string>()), ascii_lower(model), given)
                   : run_model(model, "forecast", given, 1);
    };
    ModelResult result = run(rows);
    // Rows as a request carries them, read rather than built, answer alike.
    const auto read_rows = vorak::json::read_json_body<vorak::json::Rows>(vorak::json::write_compact(body["rows"]));
    ASSERT_TRUE(read_rows.ok()) << read_rows.error().text();
    const ModelResult from_read = run(read_rows.value());
    // Stops the test on a disagreement, so the branches below may read the value or the error of
    // both results after testing just one.
    ASSERT_EQ(from_read.ok(), result.ok());
    if (result.ok()) {
        EXPECT_EQ(vorak::json::write_compact(*from_read), vorak::json::write_compact(*result)) << "rows as read";
        // The answer's own layout writes the text its nlohmann::json form writes.
        EXPECT_EQ(vorak::json::write_compact(*result), vorak::json::write_compact(json(*result))) << "as nlohmann::json";
    } else {
        EXPECT_EQ(from_read.error(), result.error()) << "rows as read";
    }
    if (body.contains("error")) {
        ASSERT_FALSE(result.ok()) << "expected the error " << shown(body["error"]) << ", got " << shown(*result);
        EXPECT_EQ(result.error(), body["error"].get<std::string>());
        // A case with "error" has no "expect", so the comparison below must not be reached.
        return;
    }
    ASSERT_TRUE(result.ok()) << "expected a result, got the error: " << result.error();
    // Each fault is a failure of its own and does not stop the loop, so all the mismatches of a
    // case are listed together.
    for (const std::string& fault : compare_expected(body["expect"], *result)) ADD_FAILURE() << fault;
}

// The names come from load_cases, already reduced to characters gtest accepts and numbered where
// they repeat.
INSTANTIATE_TEST_SUITE_P(Cases, ModelCases, ::testing::ValuesIn(load_cases()),
                         [](const ::testing::TestParamInfo<ModelCase>& info) { return info.param.test_name; });

// ---- the comparison itself ----

TEST(ModelCaseCompare, ListedMembersOnlyAndNested) {
    json actual = json::parse(R"({"model": "m", "n": 3, "fit": {"slope": 2.5, "extra": 1}, "note": "x"})");
    EXPECT_TRUE(compare_expected(json::parse(R"({"model": "m", "fit": {"slope": 2.5}})"), actual).empty());
    EXPECT_EQ(compare_expected(json::parse(R"({"fit": {"slope": 2.4}})"), actual),
              std::vector<std::string>{"fit.slope: expected 2.4, got 2.5"});
    // Faults follow the key order of the expected object, which nlohmann::json keeps sorted, so
    // fit is reported before lost.
    EXPECT_EQ(compare_expected(json::parse(R"({"fit": {"r2": 1}, "lost": null})"), actual),
              (std::vector<std::string>{"fit.r2: missing", "lost: missing"}));
    EXPECT_EQ(compare_expected(json::parse(R"({"note": "y"})"), actual),
              std::vector<std::string>{"note: expected \"y\", got \"x\""});
}

TEST(ModelCaseCompare, NumberKinds) {
    json actual = json::parse(R"({"count": 3, "ratio": 2.0, "neg": -4, "big": 18446744073709551615})");
    // A float expectation accepts an integer of the same value ...
    EXPECT_TRUE(compare_expected(json::parse(R"({"count": 3.0, "neg": -4.0})"), actual).empty());
    // ... but an integer expectation refuses a float, whole or not.
    EXPECT_EQ(compare_expected(json::parse(R"({"ratio": 2})"), actual),
              std::vector<std::string>{"ratio: expected the integer 2, got the float 2.0"});
    EXPECT_TRUE(compare_expected(json::parse(R"({"big": 18446744073709551615, "neg": -4})"), actual).empty());
    // 4 is parsed as unsigned and -4 as signed, so this takes the mixed path of same_integer and
    // is refused for the sign.
    EXPECT_FALSE(compare_expected(json::parse(R"({"neg": 4})"), actual).empty());
    // The "big" value is exactly what -1 becomes when cast to unsigned, so this fails if the sign
    // test is lost.
    EXPECT_FALSE(compare_expected(json::parse(R"({"big": -1})"), actual).empty());
    // Integers built in code keep the signed kind; the value is what counts.
    EXPECT_TRUE(compare_expected(json::parse(R"({"n": 5})"), json{{"n", 5}}).empty());
    EXPECT_FALSE(compare_expected(json::parse(R"({"count": 3})"), json::parse(R"({"count": null})")).empty());
}

TEST(ModelCaseCompare, ApproxAndArrays) {
    json actual = json::parse(R"({"x": 1.0000001, "v": [1, 2.5, null], "s": null})");
    // The difference is about 1e-7: inside 1e-6 here, outside 1e-9 in the next check.
    EXPECT_TRUE(compare_expected(json::parse(R"({"x": {"approx": 1, "tol": 1e-6}})"), actual).empty());
    EXPECT_EQ(compare_expected(json::parse(R"({"x": {"approx": 1, "tol": 1e-9}})"), actual).size(), 1u);
    EXPECT_TRUE(
        compare_expected(json::parse(R"({"v": [1, {"approx": 2.5, "tol": 0}, null]})"), actual).empty());
    // The result has three values, the last one null, and a shorter expected list is not taken as
    // a prefix.
    EXPECT_EQ(compare_expected(json::parse(R"({"v": [1, 2.5]})"), actual).size(), 1u);
    EXPECT_EQ(compare_expected(json::parse(R"({"s": {"approx": 0, "tol": 1}})"), actual).size(), 1u);
    EXPECT_EQ(compare_expected(json::parse(R"({"x": {"approx": 1}})"), actual).size(), 1u);  // no tol
}

TEST(ModelCaseCompare, CaseFormat) {
    // An empty "rows" array is a valid case; it asks the model without data.
    EXPECT_EQ(case_format_fault(json::parse(R"({"name": "a", "model": "m", "rows": [], "error": "e"})")), "");
    EXPECT_EQ(case_format_fault(json::parse(R"({"name": "a", "model": "m", "rows": [], "expected": {}})")),
              "unknown member \"expected\"");
    // Neither "expect" nor "error" is given here, and both are given in the next check; each
    // breaks the exactly-one rule.
    EXPECT_NE(case_format_fault(json::parse(R"({"name": "a", "model": "m", "rows": []})")), "");
    EXPECT_NE(case_format_fault(json::parse(R"({"name": "a", "model": "m", "rows": [], "expect": {}, "error": "e"})")),
              "");
    EXPECT_EQ(case_format_fault(json::parse(R"({"name": "a", "model": "m", "module": "implied", "rows": [], "error": "e"})")),
              "");
    EXPECT_EQ(case_format_fault(json::parse(R"({"name": "a", "model": "m", "module": "nope", "rows": [], "error": "e"})")),
              "\"module\" must name a module of the chain");
    EXPECT_EQ(sanitised("t-copula case 1"), "t_copula_case_1");
}

}  // namespace
}  // namespace vorak::models
