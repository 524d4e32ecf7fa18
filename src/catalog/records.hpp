#pragma once
// The members of the catalog's records, named, ordered and defaulted once:
// for the catalog read whole and for the lighter records of the tiers-only
// read, which must pass and fail on exactly the same texts.

#include <optional>
#include <string>

#include "catalog/catalog.hpp"
#include "json/record.hpp"

namespace vorak::catalog {

// Found by argument-dependent lookup from the record reader (reader.cpp).
const json::RecordDescription<TierDef>& describe_record(std::type_identity<TierDef>);

// The optional members have defaults so that the array form may leave them
// out at its end as well.
template <class Family>
json::RecordDescription<Family> family_description() {
    return {"FamilyDef", {
        json::member("module", &Family::module),
        json::member("min_tier", &Family::min_tier),
        json::member("models", &Family::models),
        json::member("required_fields", &Family::required_fields, decltype(Family::required_fields){}),
        json::member("optional_fields", &Family::optional_fields, decltype(Family::optional_fields){}),
        json::member("note", &Family::note, std::optional<std::string>{}),
    }};
}

template <class Whole>
json::RecordDescription<Whole> catalog_description() {
    return {"Catalog", {
        json::member("version", &Whole::version),
        json::member("last_updated", &Whole::last_updated),
        json::member("tiers", &Whole::tiers),
        json::member("families", &Whole::families),
    }};
}

}  // namespace vorak::catalog
