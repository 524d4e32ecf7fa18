#pragma once
// The billing endpoints as plain handlers for the route table:
//
//   protected (behind the key check):
//     GET  /subscription        get_subscription(db, caller)
//     GET  /subscription/usage  get_usage(db, caller)
//     POST /billing/checkout    create_checkout(db, settings, caller, body), body read as records::CheckoutRequest
//   public:
//     POST /billing/webhook     stripe_webhook(db, settings, request, console): reads the body itself, since
//                               the signature is checked on the raw bytes before they are read as JSON
//
// `settings` is billing_settings_from_environment(), read once at start-up.

#include <functional>
#include <string_view>

#include "auth/middleware.hpp"
#include "billing/settings.hpp"
#include "db/handle.hpp"
#include "http/message.hpp"
#include "records/billing.hpp"

namespace vorak::billing {

// 200 with the subscription report; 500 with the store's error text.
http::Response get_subscription(const db::DbHandle& db, const auth::AuthUser& caller);

// 200 with this month's runs per model; 500 with the store's error text.
http::Response get_usage(const db::DbHandle& db, const auth::AuthUser& caller);

// 200 with the checkout parameters, which name the customer id the caller
// carries in the store; 400 "Free tier does not require checkout" (the store
// is not read); 500 with the store's error text.
http::Response create_checkout(const db::DbHandle& db, const BillingSettings& settings, const auth::AuthUser& caller,
                               const records::CheckoutRequest& request);

// Where the webhook writes a line for an event it acknowledges without
// applying it.
using ConsoleLine = std::function<void(std::string_view)>;

// 415 and 413 as for every JSON body, then 400 "Invalid signature" (the body
// is not read), then 400 / 422 for a body that is no WebhookEvent; 500 when
// the store fails while applying the event in a way that may pass, so that
// the provider delivers it again; otherwise 200 {"received": true, "type":
// event_type}. A signed message that was applied before is answered 200 and
// changes nothing. An event that the store refuses (a subscription id that
// another row holds) or whose checkout names a user tied to another customer
// is answered 200, changes nothing, and gets one line on `console`.
http::Response stripe_webhook(const db::DbHandle& db, const BillingSettings& settings, const http::Request& request,
                              const ConsoleLine& console);

}  // namespace vorak::billing
