#pragma once
// Checks that a module's table holds exactly the names its groups list, and
// that every name answers with its implementation's canonical "model" (or its
// fixed error). Names an earlier module also accepts are run through the
// module's own dispatcher, all others through run_model.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/runtime/registry.hpp"
#include "models/runtime/run_model.hpp"

namespace vorak::models::name_checks {

using Dispatcher = ModelResult (*)(std::string_view, std::string_view, DataRows, std::uint32_t);
using ErrorText = std::string (*)(std::string_view name);

struct NameGroup {
    std::string_view model;       // canonical "model" of a success
    ErrorText error = nullptr;    // or the error this group answers
    nlohmann::json rows = nlohmann::json::array();  // data on which the model answers
    std::vector<std::string_view> names;
};

inline void expect_group_answers(const NameGroup& group, std::string_view name, const std::set<std::string_view>& shared,
                                 Dispatcher own) {
    const std::vector<DataRow> rows(group.rows.begin(), group.rows.end());
    ModelResult r = shared.count(name) != 0 ? own(name, "forecast", rows, 1) : run_model(name, "forecast", rows, 1);
    if (group.error != nullptr) {
        ASSERT_FALSE(r.ok()) << name;
        EXPECT_EQ(r.error(), group.error(name)) << name;
    } else {
        ASSERT_TRUE(r.ok()) << name << ": " << r.error();
        EXPECT_EQ((*r)["model"].dump(), nlohmann::json(group.model).dump()) << name;
    }
}

// Every name of the groups answers as its group says.
inline void expect_names_answer(const std::vector<NameGroup>& groups, const std::set<std::string_view>& shared,
                                Dispatcher own) {
    for (const NameGroup& group : groups) {
        for (std::string_view name : group.names) expect_group_answers(group, name, shared, own);
    }
}

// The table accepts exactly the names of the groups, each once.
inline void expect_table_is(const ModuleTable& table, const std::vector<NameGroup>& groups, std::size_t count) {
    std::multiset<std::string_view> listed;
    for (const NameGroup& group : groups) listed.insert(group.names.begin(), group.names.end());
    std::multiset<std::string_view> accepted;
    for (const ModelEntry& entry : table.entries) accepted.insert(entry.name);
    EXPECT_EQ(accepted.size(), count);
    EXPECT_EQ(accepted, listed);
}

}  // namespace vorak::models::name_checks
