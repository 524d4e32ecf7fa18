#pragma once
// The records the store's reads answer, fields in the order of the
// statements' result columns.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vorak::db {

struct UserRow {
    std::string id;
    std::string email;
    std::string name;
    std::string created_at;
    std::optional<std::string> stripe_customer_id;
};

struct ApiKeyOwnerRow {
    std::string user_id;
    std::string email;
    std::string name;
    std::string label;
    bool revoked = false;
};

struct ApiKeyRow {
    std::string label;
    std::string created_at;
    std::optional<std::string> last_used_at;
    bool revoked = false;
};

struct SubscriptionRow {
    std::string id;
    std::string user_id;
    std::string tier;
    std::string status;
    std::optional<std::string> stripe_sub_id;
    std::optional<std::string> current_period_start;
    std::optional<std::string> current_period_end;
};

struct ModelUsageRow {
    std::string model;
    std::int64_t count = 0;
};

// The key list's element: {"created_at", "label", "last_used_at" (null when
// never used), "revoked"}. Never anything that reveals the key.
void to_json(nlohmann::json& out, const ApiKeyRow& row);

}  // namespace vorak::db
