#pragma once
// The caller's subscription and this month's usage, as the JSON objects the
// reports answer.

#include <nlohmann/json.hpp>

#include "auth/middleware.hpp"
#include "db/handle.hpp"
#include "db/result.hpp"
#include "db/rows.hpp"

namespace vorak::billing {

// {"email", "limits": {"daily": {"limit", "used"}, "monthly": {...}},
//  "period_end", "period_start", "price_eur_month", "status", "tier",
//  "user_id"}. Price and limits follow the caller's tier (-1: unlimited);
// status and period come from the newest subscription row ("active" and
// nulls when there is none).
db::DbResult<nlohmann::json> subscription_report(const db::DbHandle& db, const auth::AuthUser& caller);

// {"monthly_by_model": [{"model", "requests"}, ...], "tier", "user_id"},
// most used first.
db::DbResult<nlohmann::json> usage_report(const db::DbHandle& db, const auth::AuthUser& caller);

nlohmann::json model_usage_to_json(const db::ModelUsageRow& row);

}  // namespace vorak::billing
