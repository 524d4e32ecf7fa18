#pragma once
// The catalog file: tiers and model families, for display only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog/result.hpp"

namespace vorak::catalog {

struct TierDef {
    double price_eur_month = 0.0;
    std::int64_t daily_limit = 0;
    std::int64_t monthly_limit = 0;
    std::string description;
};

struct FamilyDef {
    std::string module;
    std::string min_tier;
    std::vector<std::string> models;
    std::vector<std::string> required_fields;
    std::vector<std::string> optional_fields;
    std::optional<std::string> note;
};

// Tier and family names map to their entries; a name given twice in the file
// keeps its later entry.
struct Catalog {
    std::string version;
    std::string last_updated;
    std::map<std::string, TierDef> tiers;
    std::map<std::string, FamilyDef> families;
};

// Reads a whole catalog file's text. The error is the JSON reader's
// description of the first fault, ending " at line {} column {}".
Result<Catalog> parse_catalog(std::string_view text);

std::size_t count_families(const Catalog& catalog);
// The sum of the lengths of the families' model lists: a name listed twice
// counts twice.
std::size_t count_models(const Catalog& catalog);

// The written form: every field present, `note` null when absent, prices as
// reals, keys sorted at every level.
nlohmann::json to_json(const TierDef& tier);
nlohmann::json to_json(const FamilyDef& family);
nlohmann::json to_json(const Catalog& catalog);
// The `tiers` map alone, written as in the catalog's written form.
nlohmann::json tiers_to_json(const std::map<std::string, TierDef>& tiers);

}  // namespace vorak::catalog
