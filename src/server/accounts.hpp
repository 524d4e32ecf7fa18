#pragma once
// Registration and API keys.

#include "auth/middleware.hpp"
#include "db/handle.hpp"
#include "http/message.hpp"
#include "records/account.hpp"

namespace vorak::server {

// The user, the Free subscription and the first key are written in one
// transaction: a failure leaves no user without a key behind.
http::Response register_account(const db::DbHandle& db, const records::RegisterRequest& request);
http::Response create_key(const db::DbHandle& db, const auth::AuthUser& caller, const records::CreateKeyRequest& request);
http::Response list_keys(const db::DbHandle& db, const auth::AuthUser& caller);

}  // namespace vorak::server
