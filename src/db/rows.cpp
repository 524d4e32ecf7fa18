/*
 * Converts API key rows to JSON through nlohmann's argument-dependent to_json lookup.
 */
#include "db/rows.hpp"

namespace vorak::db {

void to_json(nlohmann::json& out, const ApiKeyRow& row) {
    out = nlohmann::json::object();
    out["label"] = row.label;
    out["created_at"] = row.created_at;
    // Both arms build a json value because the conditional needs one common type.
    out["last_used_at"] = row.last_used_at ? nlohmann::json(*row.last_used_at) : nlohmann::json(nullptr);
    out["revoked"] = row.revoked;
}

}  // namespace vorak::db
