/*
 * Counts a catalog's entries and turns it into JSON from the bottom up: the form of the whole
 * catalog builds each family and tier through its own overload, then sets both maps beside the
 * version fields. The functions only read their arguments and take no lock, so a caller must keep
 * the catalog unchanged meanwhile.
 */
#include "catalog/catalog.hpp"

namespace vorak::catalog {

std::size_t count_families(const Catalog& catalog) { return catalog.families.size(); }

std::size_t count_models(const Catalog& catalog) {
    std::size_t total = 0;
    // Families listing 2 and 3 models give 5; a catalog without families gives 0.
    for (const auto& [name, family] : catalog.families) total += family.models.size();
    return total;
}

nlohmann::json to_json(const TierDef& tier) {
    return nlohmann::json{{"daily_limit", tier.daily_limit},
                          {"description", tier.description},
                          {"monthly_limit", tier.monthly_limit},
                          {"price_eur_month", tier.price_eur_month}};
}

nlohmann::json to_json(const FamilyDef& family) {
    return nlohmann::json{{"min_tier", family.min_tier},
                          {"models", family.models},
                          {"module", family.module},
                          {"note", family.note ? nlohmann::json(*family.note) : nlohmann::json(nullptr)},
                          {"optional_fields", family.optional_fields},
                          {"required_fields", family.required_fields}};
}

nlohmann::json tiers_to_json(const std::map<std::string, TierDef>& tiers) {
    // Starts as an explicit object: a default-made json is null, so an empty map would otherwise
    // be written as null.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, tier] : tiers) out[name] = to_json(tier);
    return out;
}

nlohmann::json to_json(const Catalog& catalog) {
    nlohmann::json families = nlohmann::json::object();
    for (const auto& [name, family] : catalog.families) families[name] = to_json(family);
    return nlohmann::json{{"families", std::move(families)},
                          {"last_updated", catalog.last_updated},
                          {"tiers", tiers_to_json(catalog.tiers)},
                          {"version", catalog.version}};
}

}  // namespace vorak::catalog
