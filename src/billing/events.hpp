#pragma once
// What the payment provider's verified events change in the store.
//
//   checkout.session.completed     tier := data.metadata.tier (else "pro"),
//                                  stripe_sub_id := data.subscription when given
//   customer.subscription.deleted  tier := "free"
//   invoice.paid                   period start/end := data.period_start/end when given
//   invoice.payment_failed         nothing but the newest row's tier written back
//
// The user is the one whose stripe_customer_id is data.customer. A completed
// checkout for a customer that no user carries yet is tied to the user named
// by data.client_reference_id (the id the checkout parameters hand out),
// provided that user carries no customer id yet; a user tied to another
// customer keeps that link and is not changed.
//
// The unit applied is the signed message: the same message delivered again
// (a replay within the time-stamp window) changes nothing the second time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "db/handle.hpp"
#include "db/operations.hpp"
#include "db/result.hpp"

namespace vorak::billing {

// A verified webhook message: the digest verify_stripe_signature answered,
// and the time it was received.
struct WebhookMessage {
    std::string digest;
    std::int64_t received_at = 0;
};

// What the event asks of the store; none for an event that changes nothing
// whatever the store holds (another type, a tier the table refuses).
std::optional<db::SubscriptionChange> subscription_change(std::string_view event_type, const nlohmann::json& data);

// Applies the message's event unless the message was applied before, and
// records it with the change in one transaction. Fails only when the store
// fails, and then nothing is changed or recorded; an event of another type,
// for an unknown customer, for a user without a subscription row or naming
// no known tier succeeds and changes nothing.
db::DbResult<db::WebhookOutcome> apply_webhook_event(const db::DbHandle& db, const WebhookMessage& message,
                                                     std::string_view event_type, const nlohmann::json& data);

// Deletes the records of messages that can no longer pass the signature
// check at `now_seconds`.
db::DbResult<void> forget_expired_webhook_messages(const db::DbHandle& db, std::int64_t now_seconds);

// The member `key` of `data` when `data` is an object and the member a
// string; none otherwise.
std::optional<std::string> text_member(const nlohmann::json& data, std::string_view key);

}  // namespace vorak::billing
