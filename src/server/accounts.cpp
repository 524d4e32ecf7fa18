/*
 * Registers users, and issues and lists their API keys. Both issuing handlers generate a key, pass
 * only its hash to the database and return the plain key in the answer, which is the caller's one
 * chance to read it. Database failures become a 500 with the error text, except a duplicate
 * registration.
 */
#include "server/accounts.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "auth/api_key.hpp"
#include "db/operations.hpp"
#include "db/uuid.hpp"
#include "http/json_body.hpp"
#include "server/white_space.hpp"

namespace vorak::server {

namespace {

constexpr const char* kKeyMessage = "Store this API key securely. It cannot be retrieved later.";

http::Response no_random_source() { return http::text_response(500, "Could not read the system's random source"); }

}  // namespace

http::Response register_account(const db::DbHandle& db, const records::RegisterRequest& request) {
    // The trimmed views point into the request, which must outlive them. An email of blanks alone
    // counts as empty and gets 400, while an empty name is accepted.
    const std::string_view email = trim_white_space(request.email);
    const std::string_view name = trim_white_space(request.name);
    if (email.empty()) return http::text_response(400, "Email is required");

    // The id and the key are made before anything is written, so a failure of either leaves the
    // database untouched.
    auto user_id = db::random_uuid_v4();
    if (!user_id) return http::text_response(500, user_id.error());
    const auto key = auth::generate_api_key();
    if (!key) return no_random_source();

    auto made = db::register_user(db, *user_id, email, name, auth::hash_api_key(*key), "default");
    if (!made) {
        // A taken email is recognised by the word UNIQUE in the database's error text; if that
        // wording changed, the answer would become 500 instead of 409.
        if (made.error().find("UNIQUE") != std::string::npos) return http::text_response(409, "Email already registered");
        return http::text_response(500, made.error());
    }
    // The email is echoed as received, although the trimmed form was handed to the database.
    return http::json_response({{"api_key", *key},
                                {"email", request.email},
                                {"message", kKeyMessage},
                                {"tier", "free"},
                                {"user_id", *user_id}});
}

http::Response create_key(const db::DbHandle& db, const auth::AuthUser& caller, const records::CreateKeyRequest& request) {
    const auto key = auth::generate_api_key();
    if (!key) return no_random_source();
    // The key belongs to the authenticated caller, and the label is passed on as sent, without
    // trimming.
    auto stored = db::insert_api_key(db, auth::hash_api_key(*key), caller.user_id, request.label);
    if (!stored) return http::text_response(500, stored.error());
    return http::json_response({{"api_key", *key}, {"label", request.label}, {"message", kKeyMessage}});
}

http::Response list_keys(const db::DbHandle& db, const auth::AuthUser& caller) {
    auto keys = db::list_api_keys(db, caller.user_id);
    if (!keys) return http::text_response(500, keys.error());
    // Made an array explicitly, so a user without keys gets [] and not null.
    nlohmann::json items = nlohmann::json::array();
    for (const auto& row : *keys) items.push_back(row);
    return http::json_response({{"keys", std::move(items)}});
}

}  // namespace vorak::server
