#pragma once
// Every SQL text the store runs. Values always go in as bound parameters;
// nothing is ever pasted into these texts.

namespace vorak::db::sql {

// Continuation of a statement written on several lines.
#define VORAK_SQL_NL "\n             "

inline constexpr const char* kPragmas = "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;";

inline constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS users (\n"
    "    id TEXT PRIMARY KEY,\n"
    "    email TEXT UNIQUE NOT NULL,\n"
    "    name TEXT NOT NULL DEFAULT '',\n"
    "    created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
    "    stripe_customer_id TEXT\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS api_keys (\n"
    "    key_hash TEXT PRIMARY KEY,\n"
    "    user_id TEXT NOT NULL REFERENCES users(id),\n"
    "    label TEXT NOT NULL DEFAULT '',\n"
    "    created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
    "    last_used_at TEXT,\n"
    "    revoked INTEGER NOT NULL DEFAULT 0\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS subscriptions (\n"
    "    id TEXT PRIMARY KEY,\n"
    "    user_id TEXT NOT NULL REFERENCES users(id),\n"
    "    tier TEXT NOT NULL DEFAULT 'free' CHECK (tier IN ('free','pro','enterprise')),\n"
    "    status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active','past_due','canceled','trialing')),\n"
    "    stripe_sub_id TEXT UNIQUE,\n"
    "    current_period_start TEXT,\n"
    "    current_period_end TEXT,\n"
    "    created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS webhook_messages (\n"
    "    digest TEXT PRIMARY KEY,\n"
    "    applied_at INTEGER NOT NULL\n"
    ") WITHOUT ROWID;\n"
    "CREATE TABLE IF NOT EXISTS usage_log (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    user_id TEXT NOT NULL REFERENCES users(id),\n"
    "    model TEXT NOT NULL,\n"
    "    timestamp TEXT NOT NULL DEFAULT (datetime('now')),\n"
    "    success INTEGER NOT NULL DEFAULT 1\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS idx_usage_user_ts ON usage_log(user_id, timestamp);\n"
    "CREATE INDEX IF NOT EXISTS idx_api_keys_user ON api_keys(user_id);\n"
    "CREATE INDEX IF NOT EXISTS idx_subs_user ON subscriptions(user_id);\n";

// The day's runs of every user, kept by triggers in the same transaction as
// the usage rows (so also for rows written from outside the service): a
// count reads at most one row per day instead of the user's whole history.
// `day` is the date part of the row's time stamp.
inline constexpr const char* kUsageCountsSchema =
    "CREATE TABLE IF NOT EXISTS usage_counts (\n"
    "    user_id TEXT NOT NULL,\n"
    "    day TEXT NOT NULL,\n"
    "    runs INTEGER NOT NULL,\n"
    "    PRIMARY KEY (user_id, day)\n"
    ") WITHOUT ROWID;\n"
    "CREATE TRIGGER IF NOT EXISTS usage_counts_insert AFTER INSERT ON usage_log BEGIN\n"
    "    INSERT INTO usage_counts (user_id, day, runs) VALUES (NEW.user_id, substr(NEW.timestamp, 1, 10), 1)\n"
    "        ON CONFLICT (user_id, day) DO UPDATE SET runs = runs + 1;\n"
    "END;\n"
    "CREATE TRIGGER IF NOT EXISTS usage_counts_delete AFTER DELETE ON usage_log BEGIN\n"
    "    UPDATE usage_counts SET runs = runs - 1 WHERE user_id = OLD.user_id AND day = substr(OLD.timestamp, 1, 10);\n"
    "END;\n"
    "CREATE TRIGGER IF NOT EXISTS usage_counts_update AFTER UPDATE OF user_id, timestamp ON usage_log BEGIN\n"
    "    UPDATE usage_counts SET runs = runs - 1 WHERE user_id = OLD.user_id AND day = substr(OLD.timestamp, 1, 10);\n"
    "    INSERT INTO usage_counts (user_id, day, runs) VALUES (NEW.user_id, substr(NEW.timestamp, 1, 10), 1)\n"
    "        ON CONFLICT (user_id, day) DO UPDATE SET runs = runs + 1;\n"
    "END;\n";

inline constexpr const char* kUsageCountsExist =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'usage_counts'";

// Once, for a file made before the counts existed: in the transaction that
// creates them, so that no usage row is ever counted twice or not at all.
inline constexpr const char* kBackfillUsageCounts =
    "INSERT INTO usage_counts (user_id, day, runs)" VORAK_SQL_NL
    "SELECT user_id, substr(timestamp, 1, 10), COUNT(*) FROM usage_log GROUP BY 1, 2";

inline constexpr const char* kInsertUser = "INSERT INTO users (id, email, name) VALUES (?1, ?2, ?3)";
inline constexpr const char* kInsertFreeSubscription =
    "INSERT INTO subscriptions (id, user_id, tier, status) VALUES (?1, ?2, 'free', 'active')";
inline constexpr const char* kInsertApiKey =
    "INSERT INTO api_keys (key_hash, user_id, label) VALUES (?1, ?2, ?3)";
inline constexpr const char* kFindApiKey =
    "SELECT k.user_id, u.email, u.name, k.label, k.revoked" VORAK_SQL_NL
    "FROM api_keys k JOIN users u ON k.user_id = u.id" VORAK_SQL_NL
    "WHERE k.key_hash = ?1";
inline constexpr const char* kTouchApiKey =
    "UPDATE api_keys SET last_used_at = datetime('now') WHERE key_hash = ?1";
inline constexpr const char* kListApiKeys =
    "SELECT label, created_at, last_used_at, revoked FROM api_keys WHERE user_id = ?1 ORDER BY created_at DESC";
inline constexpr const char* kCurrentSubscription =
    "SELECT id, user_id, tier, status, stripe_sub_id, current_period_start, current_period_end" VORAK_SQL_NL
    "FROM subscriptions WHERE user_id = ?1 ORDER BY created_at DESC LIMIT 1";
inline constexpr const char* kUpdateSubscription =
    "UPDATE subscriptions SET tier = ?2, stripe_sub_id = COALESCE(?3, stripe_sub_id)," VORAK_SQL_NL
    "current_period_start = COALESCE(?4, current_period_start)," VORAK_SQL_NL
    "current_period_end = COALESCE(?5, current_period_end)" VORAK_SQL_NL
    "WHERE user_id = ?1";
inline constexpr const char* kFindUserByStripeCustomer =
    "SELECT id, email, name, created_at, stripe_customer_id FROM users WHERE stripe_customer_id = ?1";
inline constexpr const char* kLogUsage = "INSERT INTO usage_log (user_id, model, success) VALUES (?1, ?2, ?3)";
// The user's runs since 00:00:00 UTC today and since the first of the month
// (a row's time stamp is at or after the day's start exactly when its date
// is at or after that day), and the newest usage row id, all from one read
// snapshot: the meter tells by that id which of its runs under way the
// counts already hold.
inline constexpr const char* kUsageSnapshot =
    "SELECT (SELECT COALESCE(SUM(runs), 0) FROM usage_counts WHERE user_id = ?1 AND day >= date('now'))," VORAK_SQL_NL
    "(SELECT COALESCE(SUM(runs), 0) FROM usage_counts WHERE user_id = ?1 AND day >= date('now', 'start of month'))," VORAK_SQL_NL
    "COALESCE((SELECT MAX(id) FROM usage_log), 0)";
inline constexpr const char* kMonthlyUsageByModel =
    "SELECT model, COUNT(*) as cnt FROM usage_log" VORAK_SQL_NL
    "WHERE user_id = ?1 AND timestamp >= datetime('now', 'start of month')" VORAK_SQL_NL
    "GROUP BY model ORDER BY cnt DESC";

// Used by set_stripe_customer_id, which lets a completed checkout tie the
// payment provider's customer to the user who paid.
inline constexpr const char* kSetStripeCustomerId = "UPDATE users SET stripe_customer_id = ?2 WHERE id = ?1";
// A completed checkout's customer id goes only to a user who carries none.
inline constexpr const char* kClaimStripeCustomerId =
    "UPDATE users SET stripe_customer_id = ?2 WHERE id = ?1 AND (stripe_customer_id IS NULL OR stripe_customer_id = '')";
inline constexpr const char* kUserExists = "SELECT 1 FROM users WHERE id = ?1";
// Lets a returning subscriber's checkout name the customer the user already is.
inline constexpr const char* kStripeCustomerOfUser = "SELECT stripe_customer_id FROM users WHERE id = ?1";

// Used by apply_webhook_message: the signed webhook messages already applied,
// by the SHA-256 of their signed payload, with the time (Unix seconds) they were applied.
inline constexpr const char* kFindWebhookMessage = "SELECT 1 FROM webhook_messages WHERE digest = ?1";
inline constexpr const char* kRecordWebhookMessage =
    "INSERT INTO webhook_messages (digest, applied_at) VALUES (?1, ?2)";
inline constexpr const char* kForgetWebhookMessages = "DELETE FROM webhook_messages WHERE applied_at < ?1";

#undef VORAK_SQL_NL

}  // namespace vorak::db::sql
