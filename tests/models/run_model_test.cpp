/*
 * Checks how a name is answered along a chain of module tables: the first success wins, else the
 * error of the last table accepting the name, else a not-found error worded with the last table's
 * area. Small tables defined here pin these rules with known answers and errors, and later tests
 * turn to the real chain. Where a test names the lookup, it runs both the scan and the index,
 * which must agree on answers and on errors.
 */
#include <gtest/gtest.h>

#include "common/json_printer.hpp"

#include "models/runtime/run_model.hpp"

namespace vorak::models {
namespace {

// Writes a task of its own, so a result that says "forecast" shows that the chain overwrites the
// model's value.
ModelResult answer_one(DataRows) { return ModelOutput{{"model", "one"}, {"task", "set by model"}}; }
ModelResult answer_two(DataRows) { return ModelOutput{{"model", "two"}}; }
ModelResult fail_a(DataRows) { return ModelError{"a failed"}; }
ModelResult fail_b(DataRows) { return ModelError{"b failed"}; }
ModelResult answer_array(DataRows) { return ModelOutput::array({1, 2}); }

// Which entries fail decides what each name tests. "shared" fails here and succeeds in the second
// table, while "twice" fails first and would succeed on its second entry, so an answer of "one"
// would mean that the duplicate was tried.
constexpr ModelEntry kFirst[] = {{"shared", fail_a},     {"both_fail", fail_a},      {"only_first", answer_one},
                                 {"first_wins", answer_one}, {"array", answer_array},  {"twice", fail_a},
                                 {"twice", answer_one}};
// "first_wins" would answer "two" here, which gives away a walk that goes on after a success.
constexpr ModelEntry kSecond[] = {{"shared", answer_two}, {"both_fail", fail_b}, {"first_wins", answer_two},
                                  {"only_second_fails", fail_b}};
constexpr ModelEntry kLast[] = {{"last_only", answer_two}};
constexpr ModuleTable kFirstTable{"first", "first area", kFirst};
constexpr ModuleTable kSecondTable{"second", "second area", kSecond};
constexpr ModuleTable kLastTable{"last", "last area", kLast};
// Order matters: the last table's area appears in the not-found message, even though that table
// does not hold the name.
constexpr const ModuleTable* kChain[] = {&kFirstTable, &kSecondTable, &kLastTable};

// Exactly one of the two expectations is set in each case, the other being nullptr.
struct ChainCase {
    const char* name;
    const char* expected_model;  // nullptr when an error is expected
    const char* expected_error;
};

// Every case is answered alike by the walk along the tables and by the index.
class ChainTest : public ::testing::TestWithParam<std::tuple<ChainCase, NameLookup>> {};

TEST_P(ChainTest, FirstSuccessWinsOtherwiseLastAcceptingModuleErrs) {
    const auto& [c, lookup] = GetParam();
    // No rows are needed, since the model functions above ignore them.
    ModelResult r = run_model_on(kChain, c.name, "forecast", {}, lookup);
    if (c.expected_model != nullptr) {
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ((*r)["model"], c.expected_model);
        EXPECT_EQ((*r)["task"], "forecast");
    } else {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.expected_error);
    }
}

// Ten names times two lookups make twenty tests. In the last name only the ASCII T is folded; the
// bytes around it must come back unchanged in the message.
INSTANTIATE_TEST_SUITE_P(
    Chain, ChainTest,
    ::testing::Combine(
    ::testing::Values(ChainCase{"shared", "two", nullptr},          // first fails, second answers
                      ChainCase{"first_wins", "one", nullptr},      // second never called
                      ChainCase{"FIRST_WINS", "one", nullptr},      // ASCII capitals fold
                      ChainCase{"both_fail", nullptr, "b failed"},  // last accepting module's error
                      ChainCase{"only_second_fails", nullptr, "b failed"},
                      ChainCase{"last_only", "two", nullptr},
                      ChainCase{"Nope X", nullptr, "model 'nope x' not found in last area"},
                      ChainCase{"", nullptr, "model '' not found in last area"},
                      ChainCase{"twice", nullptr, "a failed"},      // a table's first entry for a name counts
                      ChainCase{"\xC3\x89T\xC3\xA9", nullptr, "model '\xC3\x89t\xC3\xA9' not found in last area"}),
    ::testing::Values(NameLookup::scan, NameLookup::index)));

// Without a last table there is no area to name, so the message stops after "not found"; the name
// is still lower-cased.
TEST(RunModel, EmptyChainKnowsNoName) {
    for (NameLookup lookup : {NameLookup::scan, NameLookup::index}) {
        ModelResult r = run_model_on({}, "Any", "forecast", {}, lookup);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), "model 'any' not found");
    }
}

// A JSON array has no place for a "task" key, so the output must come back equal to what the model
// returned.
TEST(RunModel, NonObjectOutputIsReturnedWithoutTask) {
    for (NameLookup lookup : {NameLookup::scan, NameLookup::index}) {
        ModelResult r = run_model_on(kChain, "array", "signal", {}, lookup);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(*r, ModelOutput::array({1, 2}));
    }
}

TEST(RunModel, UnknownNameReachesLastModuleOfRealChain) {
    // The process's first name is found by the walk, the later ones by the index.
    for (int asked = 0; asked < 3; ++asked) {
        ModelResult r = run_model("No_Such_Model", "forecast", {}, 4294967295u);
        ASSERT_FALSE(r.ok());
        // The text ends in the area of the chain's last module, so putting another module at the
        // end changes it, and the order test below as well.
        EXPECT_EQ(r.error(), "model 'no_such_model' not found in data/information valuation");
    }
}

TEST(RunModel, RealChainAnswersAlikeByWalkAndIndex) {
    // nlohmann::json reads a braced list of pairs that start with a string as an object, here one
    // row with six fields.
    const DataRow row{{"S", 100.0}, {"K", 95.0}, {"T", 0.5}, {"r", 0.03}, {"sigma", 0.25}, {"q", 0.01}};
    const std::vector<DataRow> rows{row};
    // "var" and "iv" are accepted by two and three modules.
    for (const char* name : {"Black_Scholes_Merton", "var", "iv", "no_such_model"}) {
        ModelResult scanned = run_model_on(module_chain(), name, "forecast", rows, NameLookup::scan);
        ModelResult indexed = run_model_on(module_chain(), name, "forecast", rows, NameLookup::index);
        // Asserted first, because the branch below reads either both values or both errors.
        ASSERT_EQ(scanned.ok(), indexed.ok()) << name;
        if (scanned.ok()) {
            EXPECT_EQ(*scanned, *indexed) << name;
        } else {
            EXPECT_EQ(scanned.error(), indexed.error()) << name;
        }
    }
}

// A module's position decides which one answers a shared name, so order is pinned along with the
// count. The size is asserted first so that chain[8] is not read past the end.
TEST(RunModel, ChainHoldsFiftyOneModulesInOrder) {
    auto chain = module_chain();
    ASSERT_EQ(chain.size(), 51u);
    EXPECT_EQ(chain.front()->module, "probability");
    EXPECT_EQ(chain[1]->module, "timeseries");
    EXPECT_EQ(chain[8]->area, "derivatives pricing");
    EXPECT_EQ(chain.back()->area, "data/information valuation");
}

}  // namespace
}  // namespace vorak::models
