/*
 * Assembles the JSON reports that get_subscription and get_usage send. Each report finishes its
 * store reads before building anything and hands on the first failure, so the result is a whole
 * report or an error. The tier is the one found when the caller was authenticated, while status
 * and period come from a row read anew.
 */
#include "billing/reports.hpp"

#include <optional>
#include <string>

#include "auth/tiers.hpp"
#include "db/operations.hpp"

namespace vorak::billing {

namespace {

// Keeps the member in the report as null when there is no text.
nlohmann::json text_or_null(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

db::DbResult<nlohmann::json> subscription_report(const db::DbHandle& db, const auth::AuthUser& caller) {
    auto subscription = db::current_subscription(db, caller.user_id);
    if (!subscription) return subscription.failure();
    auto today = db::count_requests_today(db, caller.user_id);
    if (!today) return today.failure();
    auto month = db::count_requests_this_month(db, caller.user_id);
    if (!month) return month.failure();

    // Picks the price and limits by the parsed tier: a stored "gold" would be shown as it stands,
    // with price 0 and limits 100 and 1000.
    const std::size_t tier = auth::tier_index(auth::parse_tier(caller.tier));
    // Having no row is not a failure: the report then says "active" with both period ends null.
    const std::optional<db::SubscriptionRow>& row = *subscription;
    return nlohmann::json{
        {"user_id", caller.user_id},
        {"email", caller.email},
        {"tier", caller.tier},
        {"status", row ? row->status : std::string("active")},
        {"price_eur_month", auth::tier_price_eur_month[tier]},
        {"limits",
         {{"daily", {{"used", *today}, {"limit", auth::tier_daily_limit[tier]}}},
          {"monthly", {{"used", *month}, {"limit", auth::tier_monthly_limit[tier]}}}}},
        {"period_start", text_or_null(row ? row->current_period_start : std::nullopt)},
        {"period_end", text_or_null(row ? row->current_period_end : std::nullopt)},
    };
}

nlohmann::json model_usage_to_json(const db::ModelUsageRow& row) {
    return {{"model", row.model}, {"requests", row.count}};
}

db::DbResult<nlohmann::json> usage_report(const db::DbHandle& db, const auth::AuthUser& caller) {
    auto rows = db::monthly_usage_by_model(db, caller.user_id);
    if (!rows) return rows.failure();
    // Starts as an array so that a month without runs reports [], where a default json value would
    // give null.
    nlohmann::json items = nlohmann::json::array();
    for (const db::ModelUsageRow& row : *rows) items.push_back(model_usage_to_json(row));
    return nlohmann::json{{"user_id", caller.user_id}, {"tier", caller.tier}, {"monthly_by_model", std::move(items)}};
}

}  // namespace vorak::billing
