/*
 * Answers the health check and the catalog requests, and reloads the catalog for admins. The
 * reading handlers work on a snapshot taken from the shared handle and turn it into JSON; reload
 * goes through the handle itself.
 */
#include "server/catalog_handlers.hpp"

#include <nlohmann/json.hpp>

#include "common/digest.hpp"
#include "http/json_body.hpp"

namespace vorak::server {

http::Response health() { return http::json_text_response(R"({"status":"ok"})"); }

http::Response list_models(const catalog::CatalogHandle& catalog) {
    // Version, model count, tiers and families come from this one snapshot, so they agree with
    // each other even if a reload happens meanwhile. The age is asked of the handle separately.
    const catalog::Catalog snapshot = catalog.snapshot();
    nlohmann::json families = nlohmann::json::array();
    // Only the family names are listed; get_catalog gives the whole catalog.
    for (const auto& [name, family] : snapshot.families) families.push_back(name);
    nlohmann::json answer = {
        {"catalog_version", snapshot.version},
        {"status", "runtime"},
        {"total_models", catalog::count_models(snapshot)},
        {"catalog_age_secs", catalog.age_secs()},
        {"tiers", catalog::tiers_to_json(snapshot.tiers)},
        {"families", std::move(families)},
    };
    return http::json_response(answer);
}

http::Response get_catalog(const catalog::CatalogHandle& catalog) {
    return http::json_response(catalog::to_json(catalog.snapshot()));
}

http::Response admin_reload(const catalog::CatalogHandle& catalog, const auth::AuthUser& caller,
                            const std::vector<std::string>& admin_key_digests) {
    // Digests are compared, so the admin list needs no plain keys. The check precedes reload(), so
    // a refused request leaves the catalog alone.
    if (!equals_any_in_constant_time(caller.key_hash, admin_key_digests)) {
        return http::json_text_response(R"({"error":"Admin access required"})", 403);
    }
    auto reloaded = catalog.reload();
    if (!reloaded) return http::text_response(500, reloaded.error());
    return http::json_response({{"message", *reloaded}, {"status", "ok"}});
}

}  // namespace vorak::server
