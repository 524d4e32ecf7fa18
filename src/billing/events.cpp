#include "billing/events.hpp"

#include <algorithm>
#include <array>

#include "db/operations.hpp"

namespace vorak::billing {

namespace {

using db::DbResult;
using db::DbHandle;

constexpr std::string_view kCheckoutCompleted = "checkout.session.completed";
constexpr std::string_view kSubscriptionDeleted = "customer.subscription.deleted";
constexpr std::string_view kInvoicePaid = "invoice.paid";
constexpr std::string_view kInvoicePaymentFailed = "invoice.payment_failed";

// The tier texts the subscriptions table accepts.
constexpr std::array<std::string_view, 3> kStoredTiers = {"free", "pro", "enterprise"};

bool is_stored_tier(std::string_view text) {
    return std::find(kStoredTiers.begin(), kStoredTiers.end(), text) != kStoredTiers.end();
}

// The user id the event is for: by customer id, or for a completed checkout
// of a customer no user carries yet, the checkout's client reference once the
// customer id is stored on it. None: nobody to change.
DbResult<std::optional<std::string>> find_event_user(const DbHandle& db, std::string_view event_type,
                                                     const nlohmann::json& data) {
    const std::string customer = text_member(data, "customer").value_or("");
    auto found = db::find_user_by_stripe_customer(db, customer);
    if (!found) return found.failure();
    if (*found) return std::optional<std::string>(std::move((*found)->id));

    if (event_type != kCheckoutCompleted || customer.empty()) return std::optional<std::string>();
    const auto reference = text_member(data, "client_reference_id");
    if (!reference) return std::optional<std::string>();
    auto tied = db::set_stripe_customer_id(db, *reference, customer);
    if (!tied) return tied.failure();
    if (!*tied) return std::optional<std::string>();
    return std::optional<std::string>(*reference);
}

// Writes the newest row's tier back, with new period texts where given; a
// user without a subscription row is left without one.
DbResult<void> rewrite_current_tier(const DbHandle& db, const std::string& user_id,
                                    const std::optional<std::string>& period_start,
                                    const std::optional<std::string>& period_end) {
    auto current = db::current_subscription(db, user_id);
    if (!current) return current.failure();
    if (!*current) return {};
    return db::update_subscription(db, user_id, (*current)->tier, std::nullopt, period_start, period_end);
}

}  // namespace

std::optional<std::string> text_member(const nlohmann::json& data, std::string_view key) {
    if (!data.is_object()) return std::nullopt;
    const auto found = data.find(key);
    if (found == data.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

DbResult<void> apply_webhook_event(const DbHandle& db, std::string_view event_type, const nlohmann::json& data) {
    const bool known = event_type == kCheckoutCompleted || event_type == kSubscriptionDeleted ||
                       event_type == kInvoicePaid || event_type == kInvoicePaymentFailed;
    if (!known) return {};

    // A tier the table refuses would fail the same way on every delivery, so
    // such an event is acknowledged without change before anything is written.
    std::string checkout_tier = "pro";
    if (event_type == kCheckoutCompleted) {
        if (data.is_object()) {
            const auto metadata = data.find("metadata");
            if (metadata != data.end()) checkout_tier = text_member(*metadata, "tier").value_or("pro");
        }
        if (!is_stored_tier(checkout_tier)) return {};
    }

    auto user = find_event_user(db, event_type, data);
    if (!user) return user.failure();
    if (!*user) return {};
    const std::string& user_id = **user;

    if (event_type == kInvoicePaid) {
        return rewrite_current_tier(db, user_id, text_member(data, "period_start"), text_member(data, "period_end"));
    }
    if (event_type == kInvoicePaymentFailed) return rewrite_current_tier(db, user_id, std::nullopt, std::nullopt);
    if (event_type == kSubscriptionDeleted) {
        return db::update_subscription(db, user_id, "free", std::nullopt, std::nullopt, std::nullopt);
    }
    // A completed checkout without a subscription id stores none (NULL): an
    // empty text would collide with the next such event on the unique column.
    return db::update_subscription(db, user_id, checkout_tier, text_member(data, "subscription"), std::nullopt,
                                   std::nullopt);
}

}  // namespace vorak::billing
