#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "catalog/files.hpp"
#include "catalog/handle.hpp"
#include "catalog/records.hpp"

namespace vorak::catalog::testing {
namespace {

const std::string kDefaultCatalog = std::string(VORAK_SOURCE_DIR) + "/models/catalog.json";

// The help checks the shipped catalog's families by the quick check of plain
// maps of records, without building them.
TEST(DefaultCatalog, FamiliesAreOfThePlainFormTheHelpChecksQuickly) {
    const auto text = read_text_file(kDefaultCatalog);
    ASSERT_TRUE(text.ok()) << text.error();
    const std::string_view key = "\"families\":";
    const std::size_t at = text->find(key);
    ASSERT_NE(at, std::string::npos);
    json::Reader reader(std::string_view(*text).substr(at + key.size()), json::ReadMode::text);
    EXPECT_TRUE(json::take_plain_record_map(reader, describe_record(std::type_identity<FamilyDef>{}).shape()));
}

// The shipped catalog loads with the program's own reader and describes the
// tiers as the service enforces them and one family per model module.
TEST(DefaultCatalog, LoadsWithTiersAndOneFamilyPerModule) {
    std::ostringstream out;
    auto handle = CatalogHandle::load(kDefaultCatalog, out);
    ASSERT_TRUE(handle.ok()) << handle.error();
    const Catalog catalog = handle->snapshot();
    EXPECT_EQ(out.str(), fmt::format("[catalog] Loaded v{} with 51 families, 3282 total models from {}\n",
                                     catalog.version, kDefaultCatalog));

    ASSERT_EQ(catalog.tiers.size(), 3u);
    const auto& free = catalog.tiers.at("free");
    const auto& pro = catalog.tiers.at("pro");
    const auto& enterprise = catalog.tiers.at("enterprise");
    EXPECT_EQ(std::tie(free.price_eur_month, free.daily_limit, free.monthly_limit), std::tuple(0.0, 100, 1000));
    EXPECT_EQ(std::tie(pro.price_eur_month, pro.daily_limit, pro.monthly_limit), std::tuple(29.0, 10000, 200000));
    EXPECT_EQ(std::tie(enterprise.price_eur_month, enterprise.daily_limit, enterprise.monthly_limit),
              std::tuple(199.0, -1, -1));  // unlimited, written as -1

    // The module names of the model chain, one per line.
    std::ifstream modules_file(std::string(VORAK_SOURCE_DIR) + "/src/models/runtime/modules.txt");
    std::set<std::string> modules;
    for (std::string line; std::getline(modules_file, line);) {
        if (!line.empty()) modules.insert(line);
    }
    ASSERT_EQ(modules.size(), 51u);
    std::set<std::string> family_modules;
    for (const auto& [name, family] : catalog.families) {
        EXPECT_EQ(family.module, name);
        EXPECT_TRUE(catalog.tiers.count(family.min_tier)) << name;
        family_modules.insert(family.module);
        const std::set<std::string> unique(family.models.begin(), family.models.end());
        EXPECT_EQ(unique.size(), family.models.size()) << name << " lists a name twice";
        for (const auto& model : family.models) {
            // Names are looked up lower-cased: a capital could never be reached.
            EXPECT_EQ(model.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << model;
        }
    }
    EXPECT_EQ(family_modules, modules);
    EXPECT_EQ(catalog.families.at("timeseries").models.size(), 154u);
    EXPECT_EQ(catalog.families.at("ml_models").min_tier, "enterprise");
}

}  // namespace
}  // namespace vorak::catalog::testing
