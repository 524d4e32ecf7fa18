// The shipped catalog lists, for each module, the names its table accepts:
// every module with models must agree with its family name for name.

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "models/runtime/registry.hpp"

namespace vorak::models {
namespace {

nlohmann::json shipped_catalog() {
    std::ifstream in(std::string(VORAK_SOURCE_DIR) + "/models/catalog.json", std::ios::binary);
    return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(CatalogNames, EveryBuiltModuleMatchesItsFamily) {
    const nlohmann::json families = shipped_catalog().at("families");
    for (const ModuleTable* table : module_chain()) {
        if (table->entries.empty()) continue;  // a module whose models are not built yet
        SCOPED_TRACE(std::string(table->module));
        std::set<std::string> accepted;
        for (const ModelEntry& entry : table->entries) accepted.insert(std::string(entry.name()));
        std::set<std::string> listed;
        for (const nlohmann::json& family : families) {
            if (family.at("module") != table->module) continue;
            for (const nlohmann::json& name : family.at("models")) listed.insert(name.get<std::string>());
        }
        EXPECT_EQ(accepted, listed);
    }
}

}  // namespace
}  // namespace vorak::models
