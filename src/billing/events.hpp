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
// by data.client_reference_id (the id the checkout parameters hand out).

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "db/handle.hpp"
#include "db/result.hpp"

namespace vorak::billing {

// Fails only when the store fails; an event of another type, for an unknown
// customer, for a user without a subscription row or naming no known tier
// succeeds and changes nothing.
db::DbResult<void> apply_webhook_event(const db::DbHandle& db, std::string_view event_type,
                                       const nlohmann::json& data);

// The member `key` of `data` when `data` is an object and the member a
// string; none otherwise.
std::optional<std::string> text_member(const nlohmann::json& data, std::string_view key);

}  // namespace vorak::billing
