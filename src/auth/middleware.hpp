#pragma once
// The key check in front of the protected routes, and the caller it finds.

#include <string>
#include <variant>

#include "db/handle.hpp"
#include "http/message.hpp"
#include "http/router.hpp"

namespace vorak::auth {

// The authenticated caller: the key owner's id and e-mail as stored, the
// tier text of the owner's newest subscription ("free" when there is none or
// it cannot be read), and the stored digest of the key the request came
// with (operator rights belong to keys, not to addresses).
struct AuthUser {
    std::string user_id;
    std::string email;
    std::string tier;
    std::string key_hash{};
};

struct Authenticated {
    AuthUser user;
    std::string key_hash;
};

// The key check without its last-use stamp: the caller and the key's hash,
// or the layer's refusal (401, 403 or 500 with a JSON body). For a route
// that stamps the key together with writes of its own.
std::variant<Authenticated, http::Response> authenticate(const db::DbHandle& db, const http::Request& request);

// Checks the Authorization header's key against the store; answers 401, 403
// or 500 with a JSON body itself, or puts the AuthUser into the request's
// extensions and answers what `next` answers. Every successful check stamps
// the key's last use.
http::Response auth_middleware(const db::DbHandle& db, http::Request& request, const http::Handler& next);

// The layer for a route group: auth_middleware with its own store handle.
http::Layer auth_layer(db::DbHandle db);

// The caller the layer found, or the 401 {"error":"Not authenticated"} answer.
std::variant<AuthUser, http::Response> extract_auth_user(const http::Request& request);

}  // namespace vorak::auth
