#pragma once
// The members of the catalog's records, named and ordered once: for the
// catalog read whole and for the tiers-only read, which must pass and fail on
// exactly the same texts.

#include "catalog/catalog.hpp"
#include "json/record.hpp"

namespace vorak::catalog {

// Found by argument-dependent lookup from the record reader (reader.cpp).
const json::RecordDescription<TierDef>& describe_record(std::type_identity<TierDef>);
const json::RecordDescription<FamilyDef>& describe_record(std::type_identity<FamilyDef>);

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
