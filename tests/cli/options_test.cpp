// The option walk, the port choice and the number rule.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.hpp"

namespace vorak::cli {
namespace {

// The caller passes the largest value allowed, so one reader serves both the 16-bit and the 32-bit
// limits tested here. The limit itself is accepted and one more is refused.
TEST(NumberRule, DigitsAfterAtMostOnePlusWithinTheType) {
    const std::uint64_t port_max = std::numeric_limits<std::uint16_t>::max();
    // An empty {} expects no value. The longest number exceeds even 64 bits and must be refused,
    // not wrapped round to something small; leading zeros do no harm, so "0009000" is 9000.
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"9000", 9000}, {"+9000", 9000}, {"0", 0},        {"0009000", 9000},  {"65535", 65535},
        {"65536", {}},  {"70000", {}},   {"-1", {}},      {"", {}},           {"+", {}},
        {"++1", {}},    {"9 000", {}},   {" 9000", {}},   {"9000 ", {}},      {"90.0", {}},
        {"1e3", {}},    {"0x10", {}},    {"99999999999999999999999", {}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(read_count(text, port_max), expected) << '"' << text << '"';
    }
    EXPECT_EQ(read_count("4294967295", std::numeric_limits<std::uint32_t>::max()), 4294967295u);
    EXPECT_EQ(read_count("4294967296", std::numeric_limits<std::uint32_t>::max()), std::nullopt);
}

// The first --port settles the matter even when its value is bad: "bad" followed by 9001 gives the
// default 8080, not 9001. Port 0 is a value like the others and does not fall back.
TEST(ServePort, FirstPortOptionAnywhereAfterTheCommand) {
    using Args = std::vector<std::string>;
    const std::pair<Args, std::uint16_t> cases[] = {
        {{"serve"}, 8080},
        {{"serve", "--port", "9000"}, 9000},
        {{"serve", "--port", "+9000"}, 9000},
        {{"serve", "--port", "0"}, 0},
        {{"serve", "--port", "70000"}, 8080},
        {{"serve", "--port", "-1"}, 8080},
        {{"serve", "--port", "90 00"}, 8080},
        {{"serve", "--port"}, 8080},
        {{"serve", "--port", "9000", "--port", "9001"}, 9000},
        {{"serve", "x", "--verbose", "--port", "9002"}, 9002},
        {{"serve", "--port", "bad", "--port", "9001"}, 8080},
        {{"serve", "--port=9000"}, 8080},
    };
    for (const auto& [args, port] : cases) {
        EXPECT_EQ(serve_port(args).port, port) << ::testing::PrintToString(args);
    }
}

// The notice repeats the value as it was typed. An empty value and a missing one are different
// cases with different texts, and 70000, a number but too large, is worded like 70000x.
TEST(ServePort, AValueThatIsNotAPortIsSaidWithThePortUsed) {
    using Args = std::vector<std::string>;
    const std::pair<Args, const char*> cases[] = {
        {{"serve", "--port", "70000x"},
         "[warning] --port value \"70000x\" is not a port (a whole number from 0 to 65535): using port 8080"},
        {{"serve", "--port", "70000"},
         "[warning] --port value \"70000\" is not a port (a whole number from 0 to 65535): using port 8080"},
        {{"serve", "--port", ""},
         "[warning] --port value \"\" is not a port (a whole number from 0 to 65535): using port 8080"},
        {{"serve", "--port", "bad", "--port", "9001"},
         "[warning] --port value \"bad\" is not a port (a whole number from 0 to 65535): using port 8080"},
        {{"serve", "--port"}, "[warning] --port has no value: using port 8080"},
        // A port that reads, or none asked for, is served without a word.
        {{"serve"}, ""},
        {{"serve", "--port", "9000"}, ""},
        {{"serve", "--port", "0"}, ""},
    };
    // An empty notice means that there is nothing to report, so the quiet cases are compared in
    // the same way as the others.
    for (const auto& [args, notice] : cases) {
        EXPECT_EQ(serve_port(args).notice, notice) << ::testing::PrintToString(args);
    }
}

// The walk goes on to the end, so a repeated option is read again and its last appearance decides.
// This differs from serve_port, where the first one does.
TEST(PredictOptions, WalkFromLeftToRight) {
    // The first argument is the command itself; what is left unset here shows the defaults that
    // the later cases fall back to.
    const auto defaults = read_predict_options({"predict"});
    EXPECT_EQ(defaults.model, "");
    EXPECT_EQ(defaults.task, "forecast");
    EXPECT_EQ(defaults.symbol, "UNKNOWN");
    EXPECT_EQ(defaults.horizon, 1u);
    EXPECT_EQ(defaults.data, "");
    EXPECT_FALSE(defaults.stdin_request);

    // "stray" follows a complete option and its value, so it is passed over and --model after it
    // is still read. A horizon of 0 is kept and not replaced by the default 1.
    const auto given = read_predict_options({"predict", "--task", "text", "--symbol", "BTC", "--horizon", "0", "--data",
                                             "[]", "stray", "--model", "m", "--stdin"});
    EXPECT_EQ(given.model, "m");
    EXPECT_EQ(given.task, "text");
    EXPECT_EQ(given.symbol, "BTC");
    EXPECT_EQ(given.horizon, 0u);
    EXPECT_EQ(given.data, "[]");
    EXPECT_TRUE(given.stdin_request);

    // A value is the next argument whatever it holds; --stdin then stays off.
    const auto swallowed = read_predict_options({"predict", "--model", "--stdin"});
    EXPECT_EQ(swallowed.model, "--stdin");
    EXPECT_FALSE(swallowed.stdin_request);

    // --horizon goes back to 1 before reading its value.
    EXPECT_EQ(read_predict_options({"predict", "--horizon", "7", "--horizon", "x"}).horizon, 1u);
    // 4294967295 is the largest 32-bit value and is accepted with its plus sign; one more does not
    // fit and leaves the horizon at 1.
    EXPECT_EQ(read_predict_options({"predict", "--horizon", "+4294967295"}).horizon, 4294967295u);
    EXPECT_EQ(read_predict_options({"predict", "--horizon", "4294967296"}).horizon, 1u);
    EXPECT_EQ(read_predict_options({"predict", "--horizon"}).horizon, 1u);

    // Options without a value fall back to their defaults.
    const auto trailing_task = read_predict_options({"predict", "--symbol", "S", "--symbol"});
    EXPECT_EQ(trailing_task.symbol, "UNKNOWN");
    EXPECT_EQ(read_predict_options({"predict", "--task", "x", "--task"}).task, "forecast");
    EXPECT_EQ(read_predict_options({"predict", "--data", "[]", "--data"}).data, "");
    EXPECT_EQ(read_predict_options({"predict", "--model", "m", "--model"}).model, "");
    // Options are recognised only as written.
    EXPECT_EQ(read_predict_options({"predict", "--Model", "m", "--model=m"}).model, "");
}

}  // namespace
}  // namespace vorak::cli
