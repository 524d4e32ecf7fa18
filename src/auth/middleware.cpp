/*
 * Turns the Authorization header into a known caller or a finished refusal. authenticate finds the
 * key's owner and tier; auth_middleware runs it, stamps the key and leaves the AuthUser in the
 * request's extensions, where extract_auth_user picks it up. A handler that relies on
 * extract_auth_user therefore has to run behind the layer.
 */
#include "auth/middleware.hpp"

#include <string_view>
#include <utility>

#include "auth/api_key.hpp"
#include "db/operations.hpp"

namespace vorak::auth {

namespace {

// The only JSON error bodies of the service; fixed texts, written as the
// compact JSON of their objects.
http::Response refusal(unsigned status, std::string_view json_text) {
    return http::json_text_response(std::string(json_text), status);
}

http::Response missing_or_invalid_header() {
    return refusal(401,
                   R"({"error":"Missing or invalid Authorization header","hint":"Send `Authorization: Bearer vk_live_...`"})");
}

// A value with any byte other than tab and 32..126 counts as empty.
std::string_view visible_value(const http::Request& request) {
    const auto value = request.header("authorization");
    if (!value) return {};
    for (unsigned char c : *value) {
        if (c != '\t' && (c < 32 || c > 126)) return {};
    }
    return *value;
}

}  // namespace

std::variant<Authenticated, http::Response> authenticate(const db::DbHandle& db, const http::Request& request) {
    std::string_view token = visible_value(request);
    // The scheme may be left out, so a bare key passes too; "bearer vk_live_x" keeps its first
    // word and gets 401 from the prefix test.
    if (token.starts_with("Bearer ")) token.remove_prefix(7);
    if (!token.starts_with(kApiKeyPrefix)) return missing_or_invalid_header();

    std::string hash = hash_api_key(token);
    // The outer result is empty when the store fails, the inner one when no key has this hash.
    auto found = db::find_api_key(db, hash);
    if (!found) return refusal(500, R"({"error":"Database error"})");
    if (!found->has_value()) return refusal(401, R"({"error":"Invalid API key"})");
    db::ApiKeyOwnerRow& owner = **found;
    if (owner.revoked) return refusal(403, R"({"error":"API key has been revoked"})");

    std::string tier = "free";
    // A failed read here leaves the caller on free and refuses nothing, unlike the key lookup
    // above.
    if (auto subscription = db::current_subscription(db, owner.user_id); subscription && subscription->has_value()) {
        tier = (*subscription)->tier;
    }
    // The hash is copied here because the next line still has to move it into Authenticated.
    AuthUser user{std::move(owner.user_id), std::move(owner.email), std::move(tier), hash};
    return Authenticated{std::move(user), std::move(hash)};
}

http::Response auth_middleware(const db::DbHandle& db, http::Request& request, const http::Handler& next) {
    auto checked = authenticate(db, request);
    if (auto* refused = std::get_if<http::Response>(&checked)) return std::move(*refused);
    auto& caller = std::get<Authenticated>(checked);
    (void)db::touch_api_key(db, caller.key_hash);  // a failed stamp does not stop the request
    // Has to come before next, since the handlers behind it look for the caller here.
    request.extensions.insert(std::move(caller.user));
    return next(request);
}

http::Layer auth_layer(db::DbHandle db) {
    return [db = std::move(db)](http::Request& request, const http::Handler& next) {
        return auth_middleware(db, request, next);
    };
}

std::variant<AuthUser, http::Response> extract_auth_user(const http::Request& request) {
    if (const AuthUser* user = request.extensions.get<AuthUser>()) return *user;
    return refusal(401, R"({"error":"Not authenticated"})");
}

}  // namespace vorak::auth
