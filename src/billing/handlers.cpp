#include "billing/handlers.hpp"

#include <fmt/format.h>

#include "auth/tiers.hpp"
#include "billing/checkout.hpp"
#include "billing/events.hpp"
#include "billing/reports.hpp"
#include "billing/signature.hpp"
#include "db/operations.hpp"
#include "http/json_body.hpp"

namespace vorak::billing {

namespace {

// An outside text in a console line: in JSON quotes, with its line ends and
// other control characters escaped.
std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// How a console line names an event: by its "id" member, or "without id".
std::string event_name(std::string_view body) {
    const auto id = text_member(nlohmann::json::parse(body, nullptr, false), "id");
    return id ? quoted(*id) : "without id";
}

http::Response report_response(const db::DbResult<nlohmann::json>& report) {
    if (!report) return http::text_response(500, report.error());
    return http::json_response(*report);
}

}  // namespace

http::Response get_subscription(const db::DbHandle& db, const auth::AuthUser& caller) {
    return report_response(subscription_report(db, caller));
}

http::Response get_usage(const db::DbHandle& db, const auth::AuthUser& caller) {
    return report_response(usage_report(db, caller));
}

http::Response create_checkout(const db::DbHandle& db, const BillingSettings& settings, const auth::AuthUser& caller,
                               const records::CheckoutRequest& request) {
    if (auth::parse_tier(request.tier) == auth::Tier::Free) return http::text_response(400, kFreeNeedsNoCheckout);
    const auto customer = db::stripe_customer_of(db, caller.user_id);
    if (!customer) return http::text_response(500, customer.error());
    return http::json_response(*checkout_parameters(settings, caller, *customer, request));  // a paid tier
}

http::Response stripe_webhook(const db::DbHandle& db, const BillingSettings& settings, const http::Request& request,
                              const ConsoleLine& console) {
    if (auto refusal = http::refuse_body(request)) return std::move(*refusal);
    const std::int64_t now = unix_seconds_now();
    auto digest = verify_stripe_signature(settings.webhook_secret, request.header("stripe-signature"), request.body, now);
    if (!digest) return http::text_response(400, "Invalid signature");
    auto event = http::parse_json_body<records::WebhookEvent>(request.body);
    if (auto* refusal = std::get_if<http::Response>(&event)) return std::move(*refusal);
    const auto& [event_type, data] = std::get<records::WebhookEvent>(event);

    // The store's text is not shown to the sender. A failure that may pass
    // (a locked or full database, an I/O error) is answered 500, which asks
    // for the event again; one that every delivery would meet is
    // acknowledged and written to the console. A message applied before is
    // acknowledged like any other.
    const auto applied = apply_webhook_event(db, {std::move(*digest), now}, event_type, data);
    if (!applied) {
        if (!db::is_refusal(applied.failure())) return http::text_response(500, "Could not apply the event");
        console(fmt::format("[webhook] Event {} not applied: the store refused it: {}", event_name(request.body),
                            applied.error()));
    } else if (*applied == db::WebhookOutcome::claim_refused) {
        console(fmt::format("[webhook] Event {} not applied: user {} already carries another customer id than {}",
                            event_name(request.body), quoted(text_member(data, "client_reference_id").value_or("")),
                            quoted(text_member(data, "customer").value_or(""))));
    }
    return http::json_response({{"received", true}, {"type", event_type}});
}

}  // namespace vorak::billing
