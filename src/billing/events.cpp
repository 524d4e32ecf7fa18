#include "billing/events.hpp"

#include <algorithm>
#include <array>

#include "billing/signature.hpp"

namespace vorak::billing {

namespace {

constexpr std::string_view kCheckoutCompleted = "checkout.session.completed";
constexpr std::string_view kSubscriptionDeleted = "customer.subscription.deleted";
constexpr std::string_view kInvoicePaid = "invoice.paid";
constexpr std::string_view kInvoicePaymentFailed = "invoice.payment_failed";

// The tier texts the subscriptions table accepts.
constexpr std::array<std::string_view, 3> kStoredTiers = {"free", "pro", "enterprise"};

bool is_stored_tier(std::string_view text) {
    return std::find(kStoredTiers.begin(), kStoredTiers.end(), text) != kStoredTiers.end();
}

}  // namespace

std::optional<std::string> text_member(const nlohmann::json& data, std::string_view key) {
    if (!data.is_object()) return std::nullopt;
    const auto found = data.find(key);
    if (found == data.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<db::SubscriptionChange> subscription_change(std::string_view event_type, const nlohmann::json& data) {
    db::SubscriptionChange change;
    change.customer_id = text_member(data, "customer").value_or("");
    if (event_type == kInvoicePaid) {
        change.period_start = text_member(data, "period_start");
        change.period_end = text_member(data, "period_end");
        return change;
    }
    if (event_type == kInvoicePaymentFailed) return change;
    if (event_type == kSubscriptionDeleted) {
        change.tier = "free";
        return change;
    }
    if (event_type != kCheckoutCompleted) return std::nullopt;

    // A tier the table refuses would fail the same way on every delivery, so
    // such an event is acknowledged without change before anything is written.
    std::string tier = "pro";
    if (data.is_object()) {
        const auto metadata = data.find("metadata");
        if (metadata != data.end()) tier = text_member(*metadata, "tier").value_or("pro");
    }
    if (!is_stored_tier(tier)) return std::nullopt;
    change.tier = std::move(tier);
    // A completed checkout without a subscription id stores none (NULL): an
    // empty text would collide with the next such event on the unique column.
    change.stripe_sub_id = text_member(data, "subscription");
    if (!change.customer_id.empty()) change.claimant_user_id = text_member(data, "client_reference_id");
    return change;
}

db::DbResult<db::WebhookOutcome> apply_webhook_event(const db::DbHandle& db, const WebhookMessage& message,
                                                     std::string_view event_type, const nlohmann::json& data) {
    const auto change = subscription_change(event_type, data);
    if (!change) return db::WebhookOutcome::applied;
    return db::apply_webhook_message(db, message.digest, message.received_at,
                                     message.received_at - kWebhookMessageMemorySeconds, *change);
}

db::DbResult<void> forget_expired_webhook_messages(const db::DbHandle& db, std::int64_t now_seconds) {
    return db::forget_webhook_messages_before(db, now_seconds - kWebhookMessageMemorySeconds);
}

}  // namespace vorak::billing
