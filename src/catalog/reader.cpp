// The catalog's and the manifest's records, read by the project's record
// reader: keys exact, unknown keys skipped, a key twice or a missing required
// key an error, the array form accepted, only white space after the record.
#include "json/record.hpp"

#include "catalog/catalog.hpp"
#include "catalog/manifest.hpp"
#include "catalog/records.hpp"

namespace vorak::catalog {

const json::RecordDescription<TierDef>& describe_record(std::type_identity<TierDef>) {
    static const json::RecordDescription<TierDef> d{"TierDef", {
        json::member("price_eur_month", &TierDef::price_eur_month),
        json::member("daily_limit", &TierDef::daily_limit),
        json::member("monthly_limit", &TierDef::monthly_limit),
        json::member("description", &TierDef::description),
    }};
    return d;
}

const json::RecordDescription<FamilyDef>& describe_record(std::type_identity<FamilyDef>) {
    // The optional members have defaults so that the array form may leave
    // them out at its end as well.
    static const json::RecordDescription<FamilyDef> d{"FamilyDef", {
        json::member("module", &FamilyDef::module),
        json::member("min_tier", &FamilyDef::min_tier),
        json::member("models", &FamilyDef::models),
        json::member("required_fields", &FamilyDef::required_fields, std::vector<std::string>{}),
        json::member("optional_fields", &FamilyDef::optional_fields, std::vector<std::string>{}),
        json::member("note", &FamilyDef::note, std::optional<std::string>{}),
    }};
    return d;
}

const json::RecordDescription<Catalog>& describe_record(std::type_identity<Catalog>) {
    static const json::RecordDescription<Catalog> d = catalog_description<Catalog>();
    return d;
}

const json::RecordDescription<UpdateManifest>& describe_record(std::type_identity<UpdateManifest>) {
    static const json::RecordDescription<UpdateManifest> d{"UpdateManifest", {
        json::member("catalog_version", &UpdateManifest::catalog_version),
        json::member("catalog_url", &UpdateManifest::catalog_url),
        json::member("catalog_sha256", &UpdateManifest::catalog_sha256),
        json::member("engine_version", &UpdateManifest::engine_version),
        json::member("engine_url", &UpdateManifest::engine_url),
        json::member("engine_sha256", &UpdateManifest::engine_sha256),
        json::member("changelog", &UpdateManifest::changelog),
        json::member("force_update", &UpdateManifest::force_update),
    }};
    return d;
}

Result<Catalog> parse_catalog(std::string_view text) {
    auto read = json::read_json_text<Catalog>(text);
    if (!read) return Failure{read.error().text()};
    return std::move(read).value();
}

Result<UpdateManifest> parse_manifest(std::string_view text) {
    auto read = json::read_json_text<UpdateManifest>(text);
    if (!read) return Failure{read.error().text()};
    return std::move(read).value();
}

}  // namespace vorak::catalog
