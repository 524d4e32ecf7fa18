#pragma once
// The route table: the public group, then the protected group behind the
// key check (whose layer therefore also stands in front of unknown paths).
//
// Handlers are plain functions; the adapters below read what they take in
// the order store, caller, body, so a missing caller is refused before the
// body is looked at:
//
//   {"GET", "/subscription", with_caller([db](const auth::AuthUser& user) { return get_subscription(db, user); })}
//   {"POST", "/billing/checkout", with_caller_and_body<records::CheckoutRequest>(
//        [db](const auth::AuthUser& user, const records::CheckoutRequest& body) { ... })}

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "auth/middleware.hpp"
#include "billing/settings.hpp"
#include "catalog/handle.hpp"
#include "db/handle.hpp"
#include "http/json_body.hpp"
#include "http/router.hpp"
#include "server/console.hpp"

namespace vorak::server {

struct RouteContext {
    db::DbHandle db;
    catalog::CatalogHandle catalog;
    std::vector<std::string> admin_key_digests;
    billing::BillingSettings billing;
    std::shared_ptr<const ConsoleLines> console;  // the service's error lines; none: standard error
};

http::Router build_router(const RouteContext& context);

template <class F>
http::Handler with_caller(F handler) {
    return [handler = std::move(handler)](http::Request& request) -> http::Response {
        auto caller = auth::extract_auth_user(request);
        if (auto* refusal = std::get_if<http::Response>(&caller)) return std::move(*refusal);
        return handler(std::get<auth::AuthUser>(caller));
    };
}

template <class Body, class F>
http::Handler with_body(F handler) {
    return [handler = std::move(handler)](http::Request& request) -> http::Response {
        auto body = http::read_json_request<Body>(request);
        if (auto* refusal = std::get_if<http::Response>(&body)) return std::move(*refusal);
        return handler(std::get<Body>(body));
    };
}

template <class Body, class F>
http::Handler with_caller_and_body(F handler) {
    return [handler = std::move(handler)](http::Request& request) -> http::Response {
        auto caller = auth::extract_auth_user(request);
        if (auto* refusal = std::get_if<http::Response>(&caller)) return std::move(*refusal);
        auto body = http::read_json_request<Body>(request);
        if (auto* refusal = std::get_if<http::Response>(&body)) return std::move(*refusal);
        return handler(std::get<auth::AuthUser>(caller), std::get<Body>(body));
    };
}

}  // namespace vorak::server
