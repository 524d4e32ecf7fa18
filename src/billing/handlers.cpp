#include "billing/handlers.hpp"

#include "billing/checkout.hpp"
#include "billing/events.hpp"
#include "billing/reports.hpp"
#include "billing/signature.hpp"
#include "http/json_body.hpp"

namespace vorak::billing {

namespace {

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

http::Response create_checkout(const BillingSettings& settings, const auth::AuthUser& caller,
                               const records::CheckoutRequest& request) {
    auto parameters = checkout_parameters(settings, caller, request);
    if (!parameters) return http::text_response(400, kFreeNeedsNoCheckout);
    return http::json_response(*parameters);
}

http::Response stripe_webhook(const db::DbHandle& db, const BillingSettings& settings, const http::Request& request) {
    if (auto refusal = http::refuse_body(request)) return std::move(*refusal);
    const std::int64_t now = unix_seconds_now();
    auto digest = verify_stripe_signature(settings.webhook_secret, request.header("stripe-signature"), request.body, now);
    if (!digest) return http::text_response(400, "Invalid signature");
    auto event = http::parse_json_body<records::WebhookEvent>(request.body);
    if (auto* refusal = std::get_if<http::Response>(&event)) return std::move(*refusal);
    const auto& [event_type, data] = std::get<records::WebhookEvent>(event);

    // The store's text is not shown to the sender; the 500 only asks for the
    // event again. A message applied before is acknowledged like any other.
    if (!apply_webhook_event(db, {std::move(*digest), now}, event_type, data)) {
        return http::text_response(500, "Could not apply the event");
    }
    return http::json_response({{"received", true}, {"type", event_type}});
}

}  // namespace vorak::billing
