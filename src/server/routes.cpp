#include "server/routes.hpp"

#include "billing/handlers.hpp"
#include "server/accounts.hpp"
#include "server/catalog_handlers.hpp"
#include "server/prediction.hpp"

namespace vorak::server {

http::Router build_router(const RouteContext& context) {
    const db::DbHandle& db = context.db;
    const catalog::CatalogHandle& catalog = context.catalog;
    const billing::BillingSettings& billing = context.billing;

    http::RouteGroup public_routes{{
        {"GET", "/health", [](http::Request&) { return health(); }},
        {"GET", "/models", [catalog](http::Request&) { return list_models(catalog); }},
        {"GET", "/catalog", [catalog](http::Request&) { return get_catalog(catalog); }},
        {"POST", "/auth/register", with_body<records::RegisterRequest>([db](const records::RegisterRequest& body) {
             return register_account(db, body);
         })},
        {"POST", "/billing/webhook",
         [db, billing](http::Request& request) { return billing::stripe_webhook(db, billing, request); }},
    }, {}};

    http::RouteGroup protected_routes{{
        {"POST", "/predict",
         with_caller_and_body<records::PredictionRequest>(
             [db](const auth::AuthUser& caller, const records::PredictionRequest& body) {
                 return predict(db, caller, body);
             })},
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
             [billing](const auth::AuthUser& caller, const records::CheckoutRequest& body) {
                 return billing::create_checkout(billing, caller, body);
             })},
        {"POST", "/admin/reload", with_caller([catalog, admins = context.admin_key_digests](const auth::AuthUser& caller) {
             return admin_reload(catalog, caller, admins);
         })},
    }, auth::auth_layer(db)};

    http::Router router;
    router.merge(std::move(public_routes));
    router.merge(std::move(protected_routes));  // merged last: its key check stands in front of unknown paths
    return router;
}

}  // namespace vorak::server
