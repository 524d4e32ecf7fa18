// Every name of every module table answers through its own module, and names
// that several modules accept are answered by the module the chain-overlap
// table says. The catalog test pins each table against its family; the case
// files pin what each implementation answers.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "models/runtime/run_model.hpp"

namespace vorak::models {
namespace {

// A small data set on which most models compute: a close series with the
// columns the common models read next to it.
std::vector<DataRow> fixed_rows() {
    static const double closes[] = {100, 101.5, 100.8, 102.3, 103.1, 102.4, 104.0, 105.2,
                                    104.6, 106.1, 105.5, 107.0, 106.2, 108.4, 107.9, 109.3};
    std::vector<DataRow> rows;
    for (std::size_t i = 0; i < std::size(closes); ++i) {
        const double c = closes[i];
        rows.push_back({{"close", c},
                        {"open", c - 0.4},
                        {"high", c + 1.0},
                        {"low", c - 1.1},
                        {"volume", 1000.0 + 37.0 * static_cast<double>(i % 5)},
                        {"hedge_price", c / 2.0 + 0.3 * static_cast<double>(i % 3)}});
    }
    return rows;
}

TEST(ModuleNames, EveryEntryAnswersThroughItsOwnModule) {
    const std::vector<DataRow> rows = fixed_rows();
    for (const ModuleTable* table : module_chain()) {
        for (const ModelEntry& entry : table->entries) {
            const std::string name(entry.name());
            SCOPED_TRACE(fmt::format("{}: {}", table->module, name));
            EXPECT_EQ(name, ascii_lower(name)) << "a name with capitals is never reached";
            const ModelResult r = dispatch_table(*table, name, rows);
            if (!r.ok()) {
                EXPECT_NE(r.error(), not_found_error(*table, name).message);
                if (entry.answers_with_name()) {
                    EXPECT_NE(r.error().find(fmt::format("'{}'", name)), std::string::npos) << r.error();
                }
            } else if (entry.answers_with_name()) {
                ASSERT_TRUE(r->is_object() && r->contains("model"));
                EXPECT_EQ((*r)["model"], name);
            }
        }
    }
}

// name -> the modules accepting it, in chain order.
std::map<std::string, std::vector<const ModuleTable*>> shared_names() {
    std::map<std::string, std::vector<const ModuleTable*>> accepting;
    for (const ModuleTable* table : module_chain()) {
        for (const ModelEntry& entry : table->entries) accepting[std::string(entry.name())].push_back(table);
    }
    std::erase_if(accepting, [](const auto& item) { return item.second.size() < 2; });
    return accepting;
}

// The module whose answer run_model gives: the first that succeeds, else the
// last that accepts the name (its error is the answer).
std::string answering_module(const std::string& name, const std::vector<const ModuleTable*>& accepting,
                             DataRows rows) {
    for (const ModuleTable* table : accepting) {
        if (dispatch_table(*table, name, rows).ok()) return std::string(table->module);
    }
    return std::string(accepting.back()->module);
}

TEST(ModuleNames, SharedNamesAnswerAsTheChainOverlapTableSays) {
    std::ifstream in(std::string(VORAK_SOURCE_DIR) + "/tests/models/chain_overlap.json", std::ios::binary);
    ASSERT_TRUE(in) << "tests/models/chain_overlap.json is missing";
    const nlohmann::json table = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::vector<DataRow> rows = fixed_rows();

    nlohmann::json actual = nlohmann::json::object();
    for (const auto& [name, accepting] : shared_names()) {
        actual[name] = answering_module(name, accepting, rows);
        // run_model's answer is the one of that module.
        const ModelResult chain = run_model(name, "forecast", rows, 1);
        const auto& owner = *std::find_if(accepting.begin(), accepting.end(),
                                          [&](const ModuleTable* t) { return t->module == actual[name]; });
        ModelResult own = dispatch_table(*owner, name, rows);
        if (own.ok() && own->is_object()) (*own)["task"] = "forecast";
        ASSERT_EQ(chain.ok(), own.ok()) << name;
        if (chain.ok()) {
            EXPECT_EQ(*chain, *own) << name;
        } else {
            EXPECT_EQ(chain.error(), own.error()) << name;
        }
    }
    // Print the lines that differ, so that a module landing on purpose can
    // take them over as they stand.
    std::string differences;
    for (const auto& [name, module] : actual.items()) {
        if (!table.contains(name) || table[name] != module) {
            differences += fmt::format("  \"{}\": {},\n", name, module.dump());
        }
    }
    for (const auto& [name, module] : table.items()) {
        if (!actual.contains(name)) differences += fmt::format("  remove \"{}\"\n", name);
    }
    EXPECT_TRUE(differences.empty()) << "tests/models/chain_overlap.json differs from the chain:\n" << differences;
}

}  // namespace
}  // namespace vorak::models
