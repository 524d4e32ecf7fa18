// What a new user meets first: the model list and the help as the catalog
// fills them, the help's examples, failed writes, and a light start.
#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "auth/tiers.hpp"
#include "cli/process.hpp"
#include "cli/runtime.hpp"
#include "cli/texts.hpp"
#include "common/temp_dir.hpp"
#include "models/runtime/run_model.hpp"

namespace vorak::cli {
namespace {

using testing::run_shell;
using testing::run_vorak;
using testing::RunOptions;

// The expected opening of the model list, exactly seven lines long with two of them blank.
// read_model_list cuts the same seven lines off the front of the output, so a line added or
// removed here means changing its 7 too.
const std::string free_list =
    "DevarOvived - 1500+ Financial Models\n"
    "\n"
    "Free tier models:\n"
    "  ols, sma, ewma_volatility,\n"
    "  historical_volatility, sharpe_ratio, sortino_ratio, max_drawdown,\n"
    "\n"
    "  bond_pricing, ytm, duration, capm\n";

// Read from the source tree rather than the working folder. If the file cannot be opened, parse
// gets no input and throws, which fails the calling test.
nlohmann::json shipped_catalog() {
    std::ifstream file(std::string(VORAK_SOURCE_DIR) + "/models/catalog.json");
    return nlohmann::json::parse(file);
}

// A blank line stays as an empty string, which read_model_list needs to see where a section ends.
// The newline that closes the text adds no extra entry.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The names of a wrapped list: "a, b," and "    c" give a, b, c.
void collect_names(std::string_view text, std::vector<std::string>& names) {
    // Each pass takes one name off the front. "  ols, sma," gives ols at the first ", ", then
    // "sma," is left with no such separator and is handled as the last name.
    while (!text.empty()) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        const auto comma = text.find(", ");
        std::string_view name = text.substr(0, comma);
        // A wrapped line ends in a comma with no space after it, so the search for ", " misses it
        // and the comma would stay on the name.
        if (comma == std::string_view::npos && name.ends_with(',')) name.remove_suffix(1);
        if (!name.empty()) names.emplace_back(name);
        // Without a further separator the text is emptied, which ends the loop; otherwise the
        // comma and its space are skipped.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 2);
    }
}

// The maps sort families by name, so the order in which families are printed is lost here, while
// the vectors keep the printed order of the names within each.
struct ModelList {
    std::string free_part;
    std::map<std::string, std::vector<std::string>> families;
    std::map<std::string, std::string> family_heads;  // "  name: N names:"
    std::vector<std::string> enterprise;
    std::vector<std::string> tail;  // the lines after the enterprise names
};

// Reads the printed list back into its sections.
ModelList read_model_list(const std::string& out) {
    ModelList list;
    const auto lines = lines_of(out);
    std::size_t i = 0;
    // Counted rather than read up to a blank line, because the free part has blank lines of its
    // own.
    for (; i < lines.size() && i < 7; ++i) list.free_part += lines[i] + "\n";
    // at() throws on output that is too short instead of reading past the end. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(lines.at(i++), "");
    EXPECT_EQ(lines.at(i++), "Pro tier models (every model below, except the enterprise-only ones):");
    // Lives outside the loop so that a continuation line, which carries no family name, is filed
    // under the last head seen.
    std::string family;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string& line = lines[i];
        // A family head is indented by two spaces and its continuation lines by four, so the test
        // for four tells them apart.
        if (!line.starts_with("    ")) {
            const auto colon = line.find(": ");
            // Leaves out the indent of two: in "  abc: 2 names: x, y" the colon is at 5, so three
            // characters from position 2 give abc.
            family = line.substr(2, colon - 2);
            const auto names_at = line.find("names:");
            // The 6 is the length of "names:", so the head is kept up to and including that colon.
            list.family_heads[family] = line.substr(0, names_at + 6);
            // The names may all have wrapped to the next lines. The text is then empty, but
            // indexing the map still creates the family's entry.
            collect_names(std::string_view(line).substr(names_at + 6), list.families[family]);
        } else {
            collect_names(line, list.families[family]);
        }
    }
    EXPECT_EQ(lines.at(i++), "");
    EXPECT_EQ(lines.at(i++), "Enterprise-only models:");
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("    ")) << lines[i];
        collect_names(lines[i], list.enterprise);
    }
    // The first step passes over the blank line that ended the enterprise names; what follows is
    // kept as it is, blank lines included.
    for (++i; i < lines.size(); ++i) list.tail.push_back(lines[i]);
    return list;
}

TEST(ModelList, EveryCatalogFamilyWithItsNamesThenTheEnterpriseOnes) {
    const auto outcome = run_vorak({"models"});
    // ASSERT, since parsing the output of a failed run would only bury the error text under
    // further failures.
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    for (const auto& line : lines_of(outcome.out)) EXPECT_LE(line.size(), 100u) << line;

    const auto list = read_model_list(outcome.out);
    EXPECT_EQ(list.free_part, free_list);
    const auto catalog = shipped_catalog();
    // Equal sizes catch a printed family that the catalog lacks; the loop below catches the
    // reverse, as at() throws for a family that was not printed.
    ASSERT_EQ(list.families.size(), catalog["families"].size());
    for (const auto& [family, def] : catalog["families"].items()) {
        SCOPED_TRACE(family);
        const auto models = def["models"].get<std::vector<std::string>>();
        EXPECT_EQ(list.family_heads.at(family), "  " + family + ": " + std::to_string(models.size()) + " names:");
        // Every name, in the catalog's order, whether or not its module is built yet.
        EXPECT_EQ(list.families.at(family), models);
    }
    const auto& valuation = list.families.at("valuation");
    EXPECT_NE(std::find(valuation.begin(), valuation.end(), "gordon_growth_model"), valuation.end());

    // The set drops duplicates, so its size matches the list's only when no name was printed
    // twice.
    const std::set<std::string> enterprise(list.enterprise.begin(), list.enterprise.end());
    EXPECT_EQ(enterprise.size(), list.enterprise.size()) << "each name once";
    for (const char* name : {"xgboost", "lstm", "finbert", "deep_hedging"}) EXPECT_TRUE(enterprise.contains(name)) << name;
    for (const char* name : {"garch", "ddm", "black_scholes_merton"}) EXPECT_FALSE(enterprise.contains(name)) << name;
    // Ties the printed section to the rule that is enforced: the tier check must refuse each of
    // these names to a Pro caller.
    for (const auto& name : list.enterprise) {
        EXPECT_EQ(auth::check_model_access(auth::Tier::Pro, name), auth::ModelAccess::EnterpriseOnly) << name;
    }
    EXPECT_EQ(list.tail, (std::vector<std::string>{
                             "Run one with: vorak predict --model NAME --data "
                             "'[{\"close\":100},{\"close\":101},{\"close\":102}]'"}));
}

// The free tier lists what a free caller can run: each listed name is
// answered by a module (capm fails only for want of data), and the names the
// tier check opens but no module answers are left out.
TEST(ModelList, FreeTierListsOnlyAnsweredNames) {
    // Taken from the expected text, not from a run of the program. The test above is what holds
    // the program's output to that text.
    std::vector<std::string> listed;
    for (const auto& line : lines_of(free_list)) {
        if (line.starts_with("  ")) collect_names(line, listed);
    }
    std::vector<std::string> left_out;
    for (std::string_view name : auth::free_tier_models) {
        const std::string text(name);
        // Run without data on purpose: the result does not matter, only whether a failure says
        // that the name was not found.
        const auto answer = models::run_model(text, "forecast", {}, 1);
        const bool unknown = !answer.ok() && answer.error().find("not found in") != std::string::npos;
        const bool shown = std::find(listed.begin(), listed.end(), text) != listed.end();
        // Exactly one of the two must hold. A listed name that no module answers fails here, and
        // so does an answered name that is not listed.
        EXPECT_NE(unknown, shown) << text;
        if (unknown) left_out.push_back(text);
    }
    // The order is that of auth::free_tier_models, so reordering that list changes this
    // expectation.
    EXPECT_EQ(left_out, (std::vector<std::string>{"ema", "moving_average", "last_return", "simple_return"}));
}

TEST(ModelList, WithoutACatalogTheFreeListAndOneLineSayingWhy) {
    vorak::testing::TempDir empty("vorak-cli");
    RunOptions options;
    // Both places must fail: the configured path, and models/catalog.json under the working
    // folder, which is tried next. That is why the expected message names the second path and not
    // missing.json.
    options.folder = empty.path().string();
    options.env["VORAK_CATALOG_PATH"] = "missing.json";
    const auto outcome = run_vorak({"models"}, options);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, free_list +
                               "\nNo catalog available, so only the free tier is listed: Failed to read catalog at "
                               "models/catalog.json: No such file or directory\n");
}

std::vector<std::string> tier_lines(const std::string& help) {
    const auto lines = lines_of(help);
    const auto heading = std::find(lines.begin(), lines.end(), "Subscription tiers:");
    // Needs the heading and three lines after it. A missing heading is covered too, since the
    // distance is then 0.
    if (lines.end() - heading < 4) return {};
    return {heading + 1, heading + 4};
}

TEST(Help, TierLinesComeFromTheCatalogAsServeFindsIt) {
    const auto tiers = shipped_catalog()["tiers"];
    std::vector<std::string> shipped;
    // The order is spelled out because walking the JSON object would give its keys sorted, with
    // enterprise first.
    for (const char* tier : {"free", "pro", "enterprise"}) {
        shipped.push_back("  " + tiers[tier]["description"].get<std::string>());
    }
    EXPECT_EQ(tier_lines(run_vorak({"--help"}).out), shipped);

    // A configured path that does not load falls back to models/catalog.json.
    RunOptions fallback;
    fallback.env["VORAK_CATALOG_PATH"] = "no/such/catalog.json";
    EXPECT_EQ(tier_lines(run_vorak({"--help"}, fallback).out), shipped);

    vorak::testing::TempDir dir("vorak-cli");
    const auto own = dir.file("own.json");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the child reads it. Pro stands before free in it, and enterprise is absent, to show that the
    // printed order does not follow the file.
    std::ofstream(own) << R"({"version":"2","last_updated":"","families":{},"tiers":{
        "pro":{"price_eur_month":1,"daily_limit":1,"monthly_limit":2,"description":"Pro, our way"},
        "free":{"price_eur_month":0,"daily_limit":1,"monthly_limit":2,"description":"Free, our way"}}})";
    RunOptions configured;
    configured.env["VORAK_CATALOG_PATH"] = own.string();
    // A tier the catalog does not describe shows the limits that are enforced.
    EXPECT_EQ(tier_lines(run_vorak({"--help"}, configured).out),
              (std::vector<std::string>{"  Free, our way", "  Pro, our way", "  Enterprise: unlimited requests"}));

    RunOptions none;
    // The folder holds own.json but no models/catalog.json, so the fallback fails as well and the
    // three lines come from the built-in limits.
    none.folder = dir.path().string();
    none.env["VORAK_CATALOG_PATH"] = "missing.json";
    const auto outcome = run_vorak({"--help"}, none);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(tier_lines(outcome.out), (std::vector<std::string>{"  Free: 100 requests a day, 1,000 a month",
                                                                  "  Pro: 10,000 requests a day, 200,000 a month",
                                                                  "  Enterprise: unlimited requests"}));
}

TEST(Help, EveryExampleRunsAsItStands) {
    const auto lines = lines_of(run_vorak({"--help"}).out);
    const auto heading = std::find(lines.begin(), lines.end(), "Examples:");
    // Must stop the test here, as stepping past the end iterator below would be undefined.
    ASSERT_NE(heading, lines.end());
    // Everything after the heading counts as an example, so text added to the end of the help
    // would be run as a command.
    const std::vector<std::string> examples(heading + 1, lines.end());
    ASSERT_EQ(examples.size(), 3u);
    for (const auto& example : examples) {
        SCOPED_TRACE(example);
        const auto outcome = run_shell(example);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        // With exceptions turned off, text that is not JSON gives a discarded value, which is no
        // object, so the check below fails and shows the output.
        const auto answer = nlohmann::json::parse(outcome.out, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << outcome.out;
        EXPECT_EQ(answer["model"], "vorak-multitask");
        EXPECT_TRUE(answer["output"].is_object());
    }
}

TEST(WrittenOutput, AWriteThatFailsIsAFailure) {
    const std::string predict = "vorak predict --model black_scholes_merton --data '[{}]'";
    const std::string full = "Error: cannot write output: No space left on device (os error 28)\n";
    // Writes to /dev/full fail with error 28, while ">&-" starts the program with the descriptor
    // closed, which gives error 9. Where standard error is redirected as well, nothing reaches the
    // captured text.
    const struct {
        std::string line;
        std::string err;
    } cases[] = {
        {predict + " > /dev/full", full},
        {"vorak models > /dev/full", full},
        {"vorak --help > /dev/full", full},
        {predict + " >&-", "Error: cannot write output: Bad file descriptor (os error 9)\n"},
        // Standard error failing too leaves the status alone to tell.
        {predict + " > /dev/full 2>&-", ""},
        {"vorak predict --model x --data '[]' 2> /dev/full", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto outcome = run_shell(c.line);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, c.err);
    }

    // run_program puts SIGPIPE back to its default in the child, which would kill a program that
    // leaves it so, and the status would be -1. Status 1 with a message shows that the write
    // returned error 32 instead.
    RunOptions closed_pipe;
    closed_pipe.stdout_to_closed_pipe = true;
    const auto outcome = run_vorak({"predict", "--model", "black_scholes_merton", "--data", "[{}]"}, closed_pipe);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "Error: cannot write output: Broken pipe (os error 32)\n");
}

TEST(StartUp, TheProgramLoadsNoLibraryThatOnlyTheServiceUses) {
    // The dynamic loader lists what it would load, and runs nothing.
    RunOptions trace;
    trace.env["LD_TRACE_LOADED_OBJECTS"] = "1";
    const auto outcome = run_vorak({}, trace);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Proves that the loader did print its list; on empty output the absence checks below would
    // pass without testing anything.
    EXPECT_NE(outcome.out.find("libc.so"), std::string::npos) << outcome.out;
    for (const char* library : {"libcurl", "libssl", "libcrypto", "libsqlite3", "libnghttp2"}) {
        EXPECT_EQ(outcome.out.find(library), std::string::npos) << library << " in\n" << outcome.out;
    }
}

// Linux keeps one entry per thread in this folder; "." and ".." are not counted. A result of 0
// means that the folder could not be opened, as the caller is itself a thread.
std::size_t thread_count() {
    std::size_t count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return 0;
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

TEST(StartUp, TheRuntimeStartsItsWorkersOnlyWhenAsked) {
    const std::size_t before = thread_count();
    {
        // The inner block ends the runtime's life before the last count, which expects its
        // destructor to have ended the workers.
        Runtime runtime;
        EXPECT_EQ(thread_count(), before);
        runtime.start_workers();
        EXPECT_GT(thread_count(), before);
        // Atomic because a worker thread sets it while this thread polls it.
        std::atomic<bool> ran = false;
        boost::asio::post(runtime.context(), [&] { ran = true; });
        // Gives the task 1000 sleeps of a millisecond, about a second or somewhat more, and stops
        // as soon as it has run.
        for (int i = 0; i < 1000 && !ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(ran);
    }
    EXPECT_EQ(thread_count(), before);
}

TEST(WrappedNames, LinesOfAtMostOneHundredColumnsNamesNeverSplit) {
    std::string out;
    // The head takes 18 columns, so 90 more with a space and a comma would make 110 and the first
    // name moves down. There it ends at column 95 and " b," still fits at 98. The name of 120 gets
    // a line to itself, over the limit but whole.
    append_wrapped_names(out, "  family: 3 names:", {std::string(90, 'a'), "b", std::string(120, 'c')});
    EXPECT_EQ(out, "  family: 3 names:\n    " + std::string(90, 'a') + ", b,\n    " + std::string(120, 'c') + "\n");
    out.clear();
    // A head made of the indent alone is followed directly by the first name, with no further
    // space.
    append_wrapped_names(out, "    ", {"x", "y"});
    EXPECT_EQ(out, "    x, y\n");
}

}  // namespace
}  // namespace vorak::cli
