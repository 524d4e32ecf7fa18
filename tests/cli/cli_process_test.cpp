// The command line as a user meets it: the built binary run as a process.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/process.hpp"
#include "json/record.hpp"
#include "json/writer.hpp"

namespace vorak::cli {
namespace {

using testing::run_vorak;

// Written out in full and not taken from the program, so that a changed word or space in the help
// fails the test. It ends where the tier lines begin.
const std::string help_head =
    "DevarOvived - 1500+ Financial Models Engine\n"
    "\n"
    "Commands:\n"
    "  vorak serve [--port PORT]              Start HTTP server (default: 8080)\n"
    "  vorak predict [OPTIONS]                Run a model (CLI one-shot)\n"
    "  vorak models                          List all available models\n"
    "  vorak --help                          Show this help\n"
    "\n"
    "predict options:\n"
    "  --model MODEL                Model name (required)\n"
    "  --task TASK                  forecast|signal|portfolio|text (default: forecast)\n"
    "  --symbol SYMBOL              Asset symbol (default: UNKNOWN)\n"
    "  --horizon N                  Prediction horizon (default: 1)\n"
    "  --data JSON                  Data as JSON array\n"
    "  --stdin                      Read JSON request from stdin\n"
    "\n"
    "Subscription tiers:\n";

// Begins with the blank line that separates the examples from the tier lines. The last two
// literals are joined by the compiler into one line of output.
const std::string help_tail =
    "\n"
    "Examples:\n"
    "  vorak predict --model garch --symbol BTC --data '[{\"close\":50000},{\"close\":50500},{\"close\":49800}]'\n"
    "  vorak predict --model black_scholes_merton --data '[{\"spot\":150,\"strike\":155}]'\n"
    "  echo '{\"model\":\"garch\",\"task\":\"forecast\",\"symbol\":\"BTC\",\"data\":[{\"close\":100},"
    "{\"close\":102},{\"close\":101}]}' | vorak predict --model garch --stdin\n";

// The shipped catalog, which the tests find as a user does, from the source folder.
nlohmann::json shipped_catalog() {
    // The path is built from the source folder given at compile time, so it does not depend on
    // where the test is started.
    std::ifstream file(std::string(VORAK_SOURCE_DIR) + "/models/catalog.json");
    return nlohmann::json::parse(file);
}

// The help with the tier lines of the shipped catalog.
std::string shipped_help() {
    const auto tiers = shipped_catalog()["tiers"];
    std::string lines;
    // The order is fixed by hand because nlohmann's default object type sorts its keys and would
    // put "enterprise" first. `at` throws if a tier or its description is missing.
    for (const char* tier : {"free", "pro", "enterprise"}) {
        lines += "  " + tiers.at(tier).at("description").get<std::string>() + "\n";
    }
    return help_head + lines + help_tail;
}

// Computed before `main` runs. Variables of one file are initialized from top to bottom, so this
// one has to stay below `help_head` and `help_tail`, which it uses. The catalog must be readable
// by then, or the exception from parsing ends the program before a test starts.
const std::string help_text = shipped_help();

// The first seven lines of the model list: its title and the free tier.
const std::string free_models_text =
    "DevarOvived - 1500+ Financial Models\n"
    "\n"
    "Free tier models:\n"
    "  ols, sma, ewma_volatility,\n"
    "  historical_volatility, sharpe_ratio, sortino_ratio, max_drawdown,\n"
    "\n"
    "  bond_pricing, ytm, duration, capm\n";

const std::string not_found = "model '{}' not found in data/information valuation";

// Works on a copy and replaces the two characters of the placeholder, so "xyz" gives "model 'xyz'
// not found in data/information valuation". Callers pass the name in lower case, as the program
// prints it.
std::string not_found_for(const std::string& name) {
    std::string text = not_found;
    return text.replace(text.find("{}"), 2, name);
}

// One run of the program: `input` is fed to its standard input, and `out`, `err` and `status` are
// compared exactly. An empty `out` or `err` thus demands that nothing was written there.
struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
    int status;
};

TEST(CommandLine, TextsStreamsAndExitStatus) {
    // Completes a request that was begun with its task. The columns in the expected errors follow
    // from these lengths: `{"task":"text"` has 14 characters and this tail 24, so in the case with
    // trailing text a space is column 39 and the stray x column 40.
    const std::string request_tail = R"(,"symbol":"X","data":[]})";
    // An unknown command prints the help on standard output and its complaint on the error stream
    // with status 1, while a bad `predict` call leaves standard output empty. Several cases fix
    // which check comes first: the missing model is reported although the standard input is not
    // JSON, and a request from standard input is used although `--data` holds a bad value.
    const std::vector<Case> cases = {
        {"help", {"--help"}, "", help_text, "", 0},
        {"short help with more arguments", {"-h", "predict", "--model"}, "", help_text, "", 0},
        {"command word in capitals", {"HELP"}, "", help_text, "Unknown command: HELP\n", 1},
        {"predict in other case", {"Predict"}, "", help_text, "Unknown command: Predict\n", 1},
        {"empty command word", {""}, "", help_text, "Unknown command: \n", 1},
        {"arguments that begin with --port", {"--port", "9000"}, "", help_text, "Unknown command: --port\n", 1},
        {"register is no command", {"register", "--email", "e"}, "", help_text, "Unknown command: register\n", 1},
        {"missing model", {"predict", "--data", "[{\"close\":1}]"}, "", "",
         "Error: --model is required. Run 'vorak --help'\n", 1},
        {"model as the last argument", {"predict", "--data", "[]", "--model"}, "", "",
         "Error: --model is required. Run 'vorak --help'\n", 1},
        {"missing model comes before reading stdin", {"predict", "--stdin"}, "not json", "",
         "Error: --model is required. Run 'vorak --help'\n", 1},
        {"missing data", {"predict", "--model", "x"}, "", "", "Error: --data or --stdin is required\n", 1},
        {"data as the last argument", {"predict", "--model", "x", "--data"}, "", "",
         "Error: --data or --stdin is required\n", 1},
        {"an option joined by = is skipped", {"predict", "--model", "x", "--data=[]"}, "", "",
         "Error: --data or --stdin is required\n", 1},
        {"an option's value may begin with --", {"predict", "--model", "--stdin", "--data", "[]"}, "", "",
         "Error: " + not_found_for("--stdin") + "\n", 1},
        {"the later of two options counts", {"predict", "--model", "a", "--model", "B", "--data", "[]"}, "", "",
         "Error: " + not_found_for("b") + "\n", 1},
        {"unknown model, lower-cased in the error", {"predict", "--model", "XyZ", "--data", "[]"}, "", "",
         "Error: " + not_found_for("xyz") + "\n", 1},
        {"data that is an object", {"predict", "--model", "x", "--data", "{\"close\":1}"}, "", "",
         "Error: invalid JSON data: invalid type: map, expected a sequence at line 1 column 0\n", 1},
        {"data holding a number", {"predict", "--model", "x", "--data", "[{},2]"}, "", "",
         "Error: invalid JSON data: invalid type: integer `2`, expected a map at line 1 column 5\n", 1},
        {"data followed by more text", {"predict", "--model", "x", "--data", " [] []"}, "", "",
         "Error: invalid JSON data: trailing characters at line 1 column 5\n", 1},
        {"malformed data", {"predict", "--model", "x", "--data", "[{\"close\":}]"}, "", "",
         "Error: invalid JSON data: expected value at line 1 column 11\n", 1},
        {"stdin request without task", {"predict", "--model", "x", "--stdin"}, R"({"symbol":"X","data":[]})", "",
         "Error parsing JSON: missing field `task` at line 1 column 24\n", 1},
        {"stdin request with trailing text", {"predict", "--model", "x", "--stdin"},
         std::string(R"({"task":"text")") + request_tail + " x", "",
         "Error parsing JSON: trailing characters at line 1 column 40\n", 1},
        {"stdin request with an unknown task", {"predict", "--model", "x", "--stdin"},
         std::string(R"({"task":"Text")") + request_tail, "",
         "Error parsing JSON: unknown variant `Text`, expected one of `forecast`, `signal`, `portfolio`, `text` at "
         "line 1 column 14\n",
         1},
        {"stdin request names its own model", {"predict", "--model", "x", "--stdin", "--data", "[1]"},
         std::string(R"({"model":"Own","task":"text")") + request_tail, "", "Error: " + not_found_for("own") + "\n", 1},
        {"stdin request without model gets the default", {"predict", "--model", "x", "--stdin"},
         std::string(R"({"task":"text")") + request_tail, "", "Error: " + not_found_for("multitask") + "\n", 1},
        {"stdin that is no UTF-8", {"predict", "--model", "x", "--stdin"}, "{\"task\":\"\xff\"}", "",
         "Error reading stdin: stream did not contain valid UTF-8\n", 1},
        {"empty stdin", {"predict", "--model", "x", "--stdin"}, "", "",
         "Error parsing JSON: EOF while parsing a value at line 1 column 0\n", 1},
    };
    // Each case starts a process of its own, so no state passes from one to the next. The label
    // tells which case a failure belongs to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto outcome = run_vorak(c.args, c.input);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.status, c.status);
    }
}

// Reads the printed answer back and returns it. Text that does not parse is recorded as a failure
// and gives a null value, so the caller goes on to its own checks.
nlohmann::json answer_of(const testing::Outcome& outcome) {
    auto read = json::read_json_text<nlohmann::json>(outcome.out);
    EXPECT_TRUE(read.ok()) << outcome.out;
    if (!read.ok()) return {};
    // Printed in the indented form with one newline after it.
    EXPECT_EQ(outcome.out, json::write_indented(read.value()) + "\n");
    return read.value();
}

TEST(CommandLine, AnswerOfASuccessfulPrediction) {
    // The horizon is not a number and the run still succeeds without a message. The options come
    // in a different order from the help, and the second row has none of the fields of the first
    // but is still counted.
    const auto outcome = run_vorak({"predict", "--symbol", "AAPL", "--model", "Black_Scholes_Merton", "--task", "hedge",
                                    "--horizon", "x", "--data", R"([{"spot":150,"strike":155},{"ignored":true}])"});
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    const auto answer = answer_of(outcome);
    // nlohmann's object type gives its keys in sorted order, so the list below is alphabetical.
    // Comparing the whole list catches an added key as well as a missing one.
    std::vector<std::string> keys;
    for (const auto& [key, value] : answer.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"model", "output", "requested_model", "rows_received", "symbol", "task"}));
    EXPECT_EQ(answer["model"], "vorak-multitask");
    // The name is returned as typed here, while the model's own output below carries it in lower
    // case.
    EXPECT_EQ(answer["requested_model"], "Black_Scholes_Merton");
    EXPECT_EQ(answer["output"]["model"], "black_scholes_merton");
    EXPECT_EQ(answer["rows_received"], 2);
    // nlohmann treats 2 and 2.0 as equal, so the type needs a check of its own.
    EXPECT_TRUE(answer["rows_received"].is_number_unsigned());
    EXPECT_EQ(answer["symbol"], "AAPL");
    // A task outside the four names reaches the runtime and the answer unchanged.
    EXPECT_EQ(answer["task"], "hedge");
    EXPECT_EQ(answer["output"]["task"], "hedge");
}

// Once `--stdin` is given, the model, symbol, task and data come from the request. `--data` holds
// text that is not JSON, and the empty error stream shows that it was not parsed. The task is
// written as an object with a null value, which is accepted in place of the plain name.
TEST(CommandLine, StdinRequestReplacesTheOptions) {
    const auto outcome = run_vorak(
        {"predict", "--model", "x", "--symbol", "IGNORED", "--task", "signal", "--data", "not json", "--stdin"},
        R"({"task":{"portfolio":null},"model":"BLACK_SCHOLES_MERTON","symbol":"S","data":[{"spot":150.0,"strike":155}],"horizon":4})");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    const auto answer = answer_of(outcome);
    EXPECT_EQ(answer["requested_model"], "BLACK_SCHOLES_MERTON");
    EXPECT_EQ(answer["symbol"], "S");
    EXPECT_EQ(answer["task"], "portfolio");
    EXPECT_EQ(answer["rows_received"], 1);
    // 150.0 stays a float through the compact round trip of the data.
    EXPECT_TRUE(answer["output"]["params"]["spot"].is_number_float());

    // This request has no horizon, so the field may be left out, and an empty data list is a valid
    // request with zero rows.
    const auto empty = run_vorak({"predict", "--model", "x", "--stdin"},
                                 R"({"task":"text","model":"black_scholes_merton","symbol":"S","data":[]})");
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(answer_of(empty)["rows_received"], 0);
}

// Whole periods are written as reals like the appraisal's other figures (the
// model cases accept an integer where a real is expected).
TEST(CommandLine, PaybackPeriodsAreWrittenAsReals) {
    const auto outcome = run_vorak({"predict", "--model", "payback", "--data", "[]"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Searches the raw text because a parsed 3 and 3.0 compare equal. The comma in the pattern
    // ends the number, so a value such as 3.05 would not match.
    EXPECT_NE(outcome.out.find("\"payback_period\": 3.0,"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("\"discounted_payback\": 4.0,"), std::string::npos) << outcome.out;
}

TEST(CommandLine, EmptyDataRunsTheModelWithNoRows) {
    // The spaces around the list are accepted, unlike further text after it. An empty list counts
    // as data that was given, so the error about missing data does not appear.
    const auto outcome = run_vorak({"predict", "--model", "black_scholes_merton", "--data", " [] "});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(answer_of(outcome)["rows_received"], 0);
}

}  // namespace
}  // namespace vorak::cli
