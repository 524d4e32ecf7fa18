// Reading of the catalog's and the manifest's records.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "catalog/catalog.hpp"
#include "catalog/manifest.hpp"

namespace vorak::catalog {
namespace {

using nlohmann::json;

std::string text_of(const json& o, const char* key) { return o.at(key).get<std::string>(); }
std::optional<std::string> optional_text(const json& o, const char* key) {
    if (!o.contains(key) || o.at(key).is_null()) return std::nullopt;
    return o.at(key).get<std::string>();
}
std::vector<std::string> texts(const json& o, const char* key) {
    if (!o.contains(key)) return {};
    return o.at(key).get<std::vector<std::string>>();
}

}  // namespace

Result<Catalog> parse_catalog(std::string_view text) {
    try {
        const json doc = json::parse(text);
        Catalog catalog;
        catalog.version = text_of(doc, "version");
        catalog.last_updated = text_of(doc, "last_updated");
        for (const auto& [name, t] : doc.at("tiers").items()) {
            TierDef tier;
            tier.price_eur_month = t.at("price_eur_month").get<double>();
            if (!t.at("daily_limit").is_number_integer() || !t.at("monthly_limit").is_number_integer()) {
                return Failure{"invalid type"};
            }
            tier.daily_limit = t.at("daily_limit").get<std::int64_t>();
            tier.monthly_limit = t.at("monthly_limit").get<std::int64_t>();
            tier.description = text_of(t, "description");
            catalog.tiers[name] = tier;
        }
        for (const auto& [name, f] : doc.at("families").items()) {
            FamilyDef family;
            family.module = text_of(f, "module");
            family.min_tier = text_of(f, "min_tier");
            family.models = f.at("models").get<std::vector<std::string>>();
            family.required_fields = texts(f, "required_fields");
            family.optional_fields = texts(f, "optional_fields");
            family.note = optional_text(f, "note");
            catalog.families[name] = family;
        }
        return catalog;
    } catch (const std::exception& e) {
        return Failure{e.what()};
    }
}

Result<UpdateManifest> parse_manifest(std::string_view text) {
    try {
        const json doc = json::parse(text);
        UpdateManifest m;
        m.catalog_version = text_of(doc, "catalog_version");
        m.catalog_url = text_of(doc, "catalog_url");
        m.catalog_sha256 = text_of(doc, "catalog_sha256");
        m.engine_version = optional_text(doc, "engine_version");
        m.engine_url = optional_text(doc, "engine_url");
        m.engine_sha256 = optional_text(doc, "engine_sha256");
        m.changelog = optional_text(doc, "changelog");
        m.force_update = doc.at("force_update").get<bool>();
        return m;
    } catch (const std::exception& e) {
        return Failure{e.what()};
    }
}

}  // namespace vorak::catalog
