/*
 * Binds each method and path to a handler and returns the finished table as one router. A request
 * in the public group meets no key check, while the protected group carries the auth layer. Plain
 * handlers return their response; the one for `/predict` is given a reply object instead and
 * either calls it or moves it on to `predict`. What handlers share is the store, the catalog and
 * the console, each reached through their own captured copy of the handle or pointer.
 */
#include "server/routes.hpp"

#include "billing/handlers.hpp"
#include "common/standard_streams.hpp"
#include "db/metering.hpp"
#include "server/accounts.hpp"
#include "server/catalog_handlers.hpp"
#include "server/prediction.hpp"

namespace vorak::server {

http::Router build_router(const RouteContext& context) {
    // These are references into `context`, but capturing a reference by value copies the object it
    // names, so the handlers don't need `context` once this function has returned.
    const db::DbHandle& db = context.db;
    const catalog::CatalogHandle& catalog = context.catalog;
    const billing::BillingSettings& billing = context.billing;
    auto console = context.console ? context.console : std::make_shared<const ConsoleLines>(standard_error());

    http::RouteGroup public_routes{{
        {"GET", "/health", [](http::Request&) { return health(); }, http::Placement::network_thread},
        {"GET", "/models", [catalog](http::Request&) { return list_models(catalog); }},
        {"GET", "/catalog", [catalog](http::Request&) { return get_catalog(catalog); }},
        {"POST", "/auth/register", with_body<records::RegisterRequest>([db](const records::RegisterRequest& body) {
             return register_account(db, body);
         })},
        {"POST", "/billing/webhook",
         [db, billing, console](http::Request& request) {
             // `write` borrows the closure's `console`, so it is good only while this handler call
             // lasts.
             const auto write = [&console](std::string_view line) { console->write(line); };
             return billing::stripe_webhook(db, billing, request, write);
         }},
    }, {}};

    http::RouteGroup protected_routes{{
        // Answered after its run's commit, so it makes the key check itself
        // and stamps the key with the run.
        {"POST", "/predict",
         [db, console](http::Request request, http::Reply reply) {
             auto checked = auth::authenticate(db, request);
             if (auto* refused = std::get_if<http::Response>(&checked)) return reply(std::move(*refused));
             const auto& caller = std::get<auth::Authenticated>(checked);
             auto body = http::read_json_request<records::PredictionRequest>(request);
             if (auto* refused = std::get_if<http::Response>(&body)) {
                 // The key was good although the body was not, so its use is stamped here:
                 // `predict`, which would stamp it, is not reached.
                 db::stamp_key_use(db, caller.key_hash);
                 return reply(std::move(*refused));
             }
             // `caller` and the body live in this handler's locals. Work that goes on after
             // `predict` returns needs its own copies of them.
             predict(db, caller, std::get<records::PredictionRequest>(body), console, std::move(reply));
         }},
        {"POST", "/auth/key",
         with_caller_and_body<records::CreateKeyRequest>(
             [db](const auth::AuthUser& caller, const records::CreateKeyRequest& body) {
                 return create_key(db, caller, body);
             })},
        {"GET", "/auth/keys", with_caller([db](const auth::AuthUser& caller) { return list_keys(db, caller); })},
        {"GET", "/subscription",
         with_caller([db](const auth::AuthUser& caller) { return billing::get_subscription(db, caller); })},
        {"GET", "/subscription/usage",
         with_caller([db](const auth::AuthUser& caller) { return billing::get_usage(db, caller); })},
        {"POST", "/billing/checkout",
         with_caller_and_body<records::CheckoutRequest>(
             [db, billing](const auth::AuthUser& caller, const records::CheckoutRequest& body) {
                 return billing::create_checkout(db, billing, caller, body);
             })},
        {"POST", "/admin/reload", with_caller([catalog, admins = context.admin_key_digests](const auth::AuthUser& caller) {
             // The digests were copied into the closure when the table was built; a changed list
             // needs a new router.
             return admin_reload(catalog, caller, admins);
         })},
    }, auth::auth_layer(db)};

    http::Router router;
    router.merge(std::move(public_routes));
    router.merge(std::move(protected_routes));  // merged last: its key check stands in front of unknown paths
    return router;
}

}  // namespace vorak::server
