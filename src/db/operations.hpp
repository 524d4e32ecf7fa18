#pragma once
// The store's operations: the only way the service reads and writes its
// database. Each takes the handle's lock once, runs its statement(s), and
// releases the lock before returning. Failures carry SQLite's own message
// (e.g. "UNIQUE constraint failed: users.email") or a fixed store text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/handle.hpp"
#include "db/result.hpp"
#include "db/rows.hpp"

namespace vorak::db {

// Writes the user and its first subscription (tier 'free', status 'active',
// a new random id) in one transaction: both rows or neither.
DbResult<void> create_user(const DbHandle& db, std::string_view user_id, std::string_view email,
                           std::string_view name);

DbResult<void> insert_api_key(const DbHandle& db, std::string_view key_hash, std::string_view user_id,
                              std::string_view label);

// The key with that hash and its owner; none when no key (or no owner row)
// matches. A revoked key is found like any other.
DbResult<std::optional<ApiKeyOwnerRow>> find_api_key(const DbHandle& db, std::string_view key_hash);

// Stamps the key's last use with the current time; an unknown hash changes nothing.
DbResult<void> touch_api_key(const DbHandle& db, std::string_view key_hash);

// The user's keys, newest first.
DbResult<std::vector<ApiKeyRow>> list_api_keys(const DbHandle& db, std::string_view user_id);

// The user's newest subscription row by created_at; none when there is none.
DbResult<std::optional<SubscriptionRow>> current_subscription(const DbHandle& db, std::string_view user_id);

// Sets the tier of every subscription row of the user; each optional column
// keeps its stored value when its argument is absent.
DbResult<void> update_subscription(const DbHandle& db, std::string_view user_id, std::string_view tier,
                                   std::optional<std::string_view> stripe_sub_id,
                                   std::optional<std::string_view> period_start,
                                   std::optional<std::string_view> period_end);

// A user carrying that payment-provider customer id; none when no user does.
DbResult<std::optional<UserRow>> find_user_by_stripe_customer(const DbHandle& db, std::string_view customer_id);

DbResult<void> log_usage(const DbHandle& db, std::string_view user_id, std::string_view model, bool success);

// Runs of the user since 00:00:00 UTC today / on the first of this month,
// failed runs included.
DbResult<std::int64_t> count_requests_today(const DbHandle& db, std::string_view user_id);
DbResult<std::int64_t> count_requests_this_month(const DbHandle& db, std::string_view user_id);

// This month's runs of the user per model text, most used first.
DbResult<std::vector<ModelUsageRow>> monthly_usage_by_model(const DbHandle& db, std::string_view user_id);

// ---- Beyond the twelve above ----

// Registration in one transaction: the user, its first subscription (as
// create_user) and its first API key (as insert_api_key). Either all three
// rows exist afterwards or none does, so a failed registration never leaves
// a user who cannot log in and whose e-mail is taken. A taken e-mail fails
// with "UNIQUE constraint failed: users.email".
DbResult<void> register_user(const DbHandle& db, std::string_view user_id, std::string_view email,
                             std::string_view name, std::string_view key_hash, std::string_view key_label);

// Stores the payment provider's customer id on the user with that id, so
// that later provider events can find the user. Answers whether such a user
// exists (false: nothing was written).
DbResult<bool> set_stripe_customer_id(const DbHandle& db, std::string_view user_id, std::string_view customer_id);

// The payment-provider customer id the user with that id carries; none when
// it carries none (or the empty text) or no such user exists.
DbResult<std::optional<std::string>> stripe_customer_of(const DbHandle& db, std::string_view user_id);

// What one payment-provider event asks of the subscription rows of the user
// who carries `customer_id`.
struct SubscriptionChange {
    std::string customer_id;
    // When no user carries the customer id: the user with this id takes it
    // and is changed, provided it carries no customer id yet.
    std::optional<std::string> claimant_user_id{};
    // None: the tier of the user's newest row is written back, and a user
    // without a subscription row is left without one.
    std::optional<std::string> tier{};
    // Each none: the column keeps its value.
    std::optional<std::string> stripe_sub_id{};
    std::optional<std::string> period_start{};
    std::optional<std::string> period_end{};
};

// What became of a webhook message that the store did not fail on.
enum class WebhookOutcome {
    applied,        // changed what it asks for (or found nobody to change), and recorded
    seen_before,    // recorded before: nothing changed
    claim_refused,  // the claimant carries another customer id: nothing changed, recorded
};

// Applies a signed webhook message at most once. `digest` names the message;
// it is recorded with `now_seconds` in the same transaction as the change,
// so a message is either applied and recorded or neither. Records applied
// before `forget_before_seconds` are deleted on the way.
DbResult<WebhookOutcome> apply_webhook_message(const DbHandle& db, std::string_view digest, std::int64_t now_seconds,
                                     std::int64_t forget_before_seconds, const SubscriptionChange& change);

// Deletes the records of webhook messages applied before that time.
DbResult<void> forget_webhook_messages_before(const DbHandle& db, std::int64_t before_seconds);

}  // namespace vorak::db
