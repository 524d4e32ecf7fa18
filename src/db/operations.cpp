/*
 * Carries out the store's operations on users, keys, subscriptions, usage and webhook messages.
 * Reads borrow a read connection; most writes hold the write connection for their statements,
 * while usage rows and key stamps go as jobs to the writer and the caller waits for the commit.
 * The bodies report trouble by throwing, and run_with turns that into the operation's error after
 * locks and open transactions have unwound. Helpers that take a session neither lock nor begin a
 * transaction, so an operation can combine several of them in one.
 */
#include "db/operations.hpp"

#include <exception>
#include <future>
#include <type_traits>

#include "db/connection.hpp"
#include "db/statements.hpp"
#include "db/store.hpp"
#include "db/uuid.hpp"

namespace vorak::db {

namespace {

using detail::Connection;
using detail::Statement;

// The result type follows from what the body returns: a body answering std::int64_t gives
// DbResult<std::int64_t>, one answering nothing gives DbResult<void>.
template <class Body>
using BodyResult = DbResult<std::invoke_result_t<Body, Connection::Session&>>;

// Runs `body` on a session; any failure inside it becomes the operation's
// error, and the session's lock goes on every path.
template <class Body, class Acquire>
auto run_with(Acquire&& acquire, Body&& body) -> BodyResult<Body> {
    using Value = std::invoke_result_t<Body, Connection::Session&>;
    // Acquiring the connection is inside the try as well, so a failure there is answered the same
    // way as one in the body.
    try {
        // The session is a reference into this object, which therefore has to live until the body
        // has returned.
        auto held = acquire();
        Connection::Session& session = held.session();
        if constexpr (std::is_void_v<Value>) {
            body(session);
            return {};
        } else {
            return body(session);
        }
    } catch (const std::exception& failure) {
        // Unwinding has finished by now: statements are gone, an uncommitted transaction is rolled
        // back and the connection is given up. Exceptions from outside SQLite, such as a failed
        // allocation, arrive here too and carry code 0.
        return detail::error_of(failure);
    }
}

// A write outside the writer's batches: one hold of the write connection.
template <class Body>
auto run(const DbHandle& db, Body&& body) -> BodyResult<Body> {
    // Gives a plain session the session() accessor that run_with expects, the same shape that the
    // core's reader has.
    struct Held {
        Connection::Session held;
        Connection::Session& session() { return held; }
    };
    return run_with([&] { return Held{db.connection().lock()}; }, std::forward<Body>(body));
}

// A read, on a read connection of its own: reads never wait for a commit.
template <class Body>
auto read(const DbHandle& db, Body&& body) -> BodyResult<Body> {
    return run_with([&] { return db.core().reader(); }, std::forward<Body>(body));
}

// Queues the job for the writer's next transaction and waits until it has
// committed (or failed).
DbResult<void> write_and_wait(const DbHandle& db, detail::WriteJob job) {
    std::promise<DbResult<void>> committed;
    auto result = committed.get_future();
    // The callback refers to the promise on this stack frame, which stays in place because the
    // function blocks until the outcome is set. Calling this on the writer thread would block the
    // very thread that has to set it.
    job.done = [&committed](DbResult<void> outcome) { committed.set_value(std::move(outcome)); };
    db.core().submit(std::move(job));
    return result.get();
}

// The one-parameter reads and writes keyed by a single text.
Statement cached_with_key(Connection::Session& session, const char* sql, std::string_view key) {
    // The text passed as sql must be one of the constants, since the cache finds a statement by
    // address and not by content. The caller's Statement decides when the cached one is reset, so
    // it should not outlive the read.
    Statement statement = session.cached(sql);
    statement.bind_text(1, key);
    return statement;
}

// Needs a transaction opened by the caller: a failure after the first insert leaves the user row
// for that transaction to roll back.
void insert_user_with_subscription(Connection::Session& session, std::string_view user_id, std::string_view email,
                                   std::string_view name) {
    Statement user = session.prepare(sql::kInsertUser);
    user.bind_text(1, user_id);
    user.bind_text(2, email);
    user.bind_text(3, name);
    user.execute();

    auto subscription_id = random_uuid_v4();
    // Throwing, and not returning an error, is what makes the caller's transaction undo the user
    // row already inserted.
    if (!subscription_id) throw detail::Failure(subscription_id.error());
    Statement subscription = session.prepare(sql::kInsertFreeSubscription);
    subscription.bind_text(1, *subscription_id);
    subscription.bind_text(2, user_id);
    subscription.execute();
}

void insert_key(Connection::Session& session, std::string_view key_hash, std::string_view user_id,
                std::string_view label) {
    Statement statement = session.prepare(sql::kInsertApiKey);
    statement.bind_text(1, key_hash);
    statement.bind_text(2, user_id);
    statement.bind_text(3, label);
    statement.execute();
}

std::optional<SubscriptionRow> read_current_subscription(Connection::Session& session, std::string_view user_id) {
    Statement statement = cached_with_key(session, sql::kCurrentSubscription, user_id);
    // No row is an ordinary answer and not a failure, so callers can tell a user without a
    // subscription from a broken read.
    if (!statement.step()) return std::nullopt;
    return SubscriptionRow{statement.text(0),          statement.text(1),          statement.text(2),
                           statement.text(3),          statement.optional_text(4), statement.optional_text(5),
                           statement.optional_text(6)};
}

// The number of rows changed is not looked at, so an update that matches nothing still counts as
// success.
void write_subscription(Connection::Session& session, std::string_view user_id, std::string_view tier,
                        std::optional<std::string_view> stripe_sub_id, std::optional<std::string_view> period_start,
                        std::optional<std::string_view> period_end) {
    Statement statement = session.prepare(sql::kUpdateSubscription);
    statement.bind_text(1, user_id);
    statement.bind_text(2, tier);
    statement.bind_optional_text(3, stripe_sub_id);
    statement.bind_optional_text(4, period_start);
    statement.bind_optional_text(5, period_end);
    statement.execute();
}

// Whom a change is for: the user who carries its customer id; failing that,
// the claimant, once the customer id is stored on it. No user id: nobody to
// change, and `claim_refused` when the claimant carries another customer id.
struct Subscriber {
    std::optional<std::string> user_id;
    bool claim_refused = false;
};

// Looks up the customer id first, so a user who already carries it wins over the claimant named in
// the change. The claim writes, so this must run on the write connection, inside the caller's
// transaction.
Subscriber subscriber_of(Connection::Session& session, const SubscriptionChange& change) {
    Statement found = cached_with_key(session, sql::kFindUserByStripeCustomer, change.customer_id);
    if (found.step()) return {found.text(0)};
    if (!change.claimant_user_id) return {};
    Statement claim = session.prepare(sql::kClaimStripeCustomerId);
    claim.bind_text(1, *change.claimant_user_id);
    claim.bind_text(2, change.customer_id);
    claim.execute();
    // SQLite's change count belongs to the connection's latest completed write, so it has to be
    // read before another one runs; the session's lock keeps other threads out in between.
    if (sqlite3_changes(session.raw()) > 0) return {change.claimant_user_id};
    // The claim changed no row. If the claimant exists, it is refused; if there is no such user,
    // both fields stay unset and the change ends as applied with nothing written.
    return {std::nullopt, cached_with_key(session, sql::kUserExists, *change.claimant_user_id).step()};
}

// Answers applied also when there was nobody to change, so the outcome says that the message was
// dealt with, not that a row was altered.
WebhookOutcome apply_subscription_change(Connection::Session& session, const SubscriptionChange& change) {
    const auto [user_id, claim_refused] = subscriber_of(session, change);
    if (claim_refused) return WebhookOutcome::claim_refused;
    if (!user_id) return WebhookOutcome::applied;
    std::string tier;
    // A change without a tier keeps the present one: for a user on tier "x", the row is written
    // with "x" again beside the new subscription id and period.
    if (change.tier) {
        tier = *change.tier;
    } else {
        auto current = read_current_subscription(session, *user_id);
        if (!current) return WebhookOutcome::applied;  // a user without a subscription row is left without one
        tier = std::move(current->tier);
    }
    // The subscription id and period are passed on as they came, absent ones included; unlike the
    // tier, they are not filled in from the current row.
    write_subscription(session, *user_id, tier, change.stripe_sub_id, change.period_start, change.period_end);
    return WebhookOutcome::applied;
}

// Opens no transaction of its own: it joins the webhook's when called from there, and otherwise
// SQLite commits the single statement by itself.
void forget_webhook_messages(Connection::Session& session, std::int64_t before_seconds) {
    Statement statement = session.cached(sql::kForgetWebhookMessages);
    statement.bind_int64(1, before_seconds);
    statement.execute();
}

// Column 0 is today's count, column 1 the month's.
std::int64_t read_count(Connection::Session& session, std::string_view user_id, int column) {
    Statement statement = cached_with_key(session, sql::kUsageSnapshot, user_id);
    // The snapshot is expected to give a row even for a user with no usage, so a missing row is
    // raised as a fault and not read as zero.
    if (!statement.step()) throw detail::Failure("Query returned no rows");
    return statement.int64(column);
}

}  // namespace

DbResult<void> create_user(const DbHandle& db, std::string_view user_id, std::string_view email,
                           std::string_view name) {
    return run(db, [&](Connection::Session& session) {
        // Declared inside the body, so that on a failure its rollback happens while the
        // connection's lock is still held. If the subscription insert throws, the user row goes
        // with it.
        detail::Transaction transaction(session);
        insert_user_with_subscription(session, user_id, email, name);
        transaction.commit();
    });
}

DbResult<void> insert_api_key(const DbHandle& db, std::string_view key_hash, std::string_view user_id,
                              std::string_view label) {
    // One statement is atomic in SQLite by itself, so no explicit transaction is needed.
    return run(db, [&](Connection::Session& session) { insert_key(session, key_hash, user_id, label); });
}

DbResult<std::optional<ApiKeyOwnerRow>> find_api_key(const DbHandle& db, std::string_view key_hash) {
    return read(db, [&](Connection::Session& session) -> std::optional<ApiKeyOwnerRow> {
        Statement statement = cached_with_key(session, sql::kFindApiKey, key_hash);
        // An unknown key gives a successful result holding an empty optional; an error result
        // means that the lookup itself failed. Callers have to check both levels.
        if (!statement.step()) return std::nullopt;
        return ApiKeyOwnerRow{statement.text(0), statement.text(1), statement.text(2), statement.text(3),
                              statement.int32(4) != 0};
    });
}

// Sets nothing but the key hash, so the job stamps the key without logging a run. It differs from
// stamp_key_use in waiting for the commit and reporting its outcome.
DbResult<void> touch_api_key(const DbHandle& db, std::string_view key_hash) {
    detail::WriteJob job;
    job.key_hash = std::string(key_hash);
    return write_and_wait(db, std::move(job));
}

DbResult<std::vector<ApiKeyRow>> list_api_keys(const DbHandle& db, std::string_view user_id) {
    return read(db, [&](Connection::Session& session) {
        Statement statement = cached_with_key(session, sql::kListApiKeys, user_id);
        // Stays empty for a user without keys, which is a success. The rows are copied out, so the
        // result does not depend on the statement or its connection.
        std::vector<ApiKeyRow> rows;
        while (statement.step()) {
            rows.push_back(ApiKeyRow{statement.text(0), statement.text(1), statement.optional_text(2),
                                     statement.int32(3) != 0});
        }
        return rows;
    });
}

DbResult<std::optional<SubscriptionRow>> current_subscription(const DbHandle& db, std::string_view user_id) {
    return read(db, [&](Connection::Session& session) { return read_current_subscription(session, user_id); });
}

// Takes the tier as given, where a webhook change may leave it out and keep the current one.
DbResult<void> update_subscription(const DbHandle& db, std::string_view user_id, std::string_view tier,
                                   std::optional<std::string_view> stripe_sub_id,
                                   std::optional<std::string_view> period_start,
                                   std::optional<std::string_view> period_end) {
    return run(db, [&](Connection::Session& session) {
        write_subscription(session, user_id, tier, stripe_sub_id, period_start, period_end);
    });
}

DbResult<std::optional<UserRow>> find_user_by_stripe_customer(const DbHandle& db, std::string_view customer_id) {
    return read(db, [&](Connection::Session& session) -> std::optional<UserRow> {
        Statement statement = cached_with_key(session, sql::kFindUserByStripeCustomer, customer_id);
        if (!statement.step()) return std::nullopt;
        return UserRow{statement.text(0), statement.text(1), statement.text(2), statement.text(3),
                       statement.optional_text(4)};
    });
}

// Goes through the writer so that the row can share a commit with other requests, at the price of
// waiting for it. No key hash is set, so no key is stamped, and no ticket is handed over, so a run
// held for this user stays held.
DbResult<void> log_usage(const DbHandle& db, std::string_view user_id, std::string_view model, bool success) {
    detail::WriteJob job;
    job.user_id = std::string(user_id);
    job.model = std::string(model);
    job.success = success;
    return write_and_wait(db, std::move(job));
}

// Reads the database alone: a run that is reserved but not yet written is missing here, while
// count_runs includes it.
DbResult<std::int64_t> count_requests_today(const DbHandle& db, std::string_view user_id) {
    return read(db, [&](Connection::Session& session) {
        return read_count(session, user_id, 0);
    });
}

// Runs the same statement as today's count and takes its other column. Two separate calls are two
// separate reads, so a commit may fall between them.
DbResult<std::int64_t> count_requests_this_month(const DbHandle& db, std::string_view user_id) {
    return read(db, [&](Connection::Session& session) {
        return read_count(session, user_id, 1);
    });
}

DbResult<std::vector<ModelUsageRow>> monthly_usage_by_model(const DbHandle& db, std::string_view user_id) {
    return read(db, [&](Connection::Session& session) {
        Statement statement = cached_with_key(session, sql::kMonthlyUsageByModel, user_id);
        std::vector<ModelUsageRow> rows;
        while (statement.step()) rows.push_back(ModelUsageRow{statement.text(0), statement.int64(1)});
        return rows;
    });
}

// All three rows stand or fall together: if the key cannot be inserted, the user and the
// subscription are rolled back too, and the same registration can be tried again.
DbResult<void> register_user(const DbHandle& db, std::string_view user_id, std::string_view email,
                             std::string_view name, std::string_view key_hash, std::string_view key_label) {
    return run(db, [&](Connection::Session& session) {
        detail::Transaction transaction(session);
        insert_user_with_subscription(session, user_id, email, name);
        insert_key(session, key_hash, user_id, key_label);
        transaction.commit();
    });
}

DbResult<bool> set_stripe_customer_id(const DbHandle& db, std::string_view user_id, std::string_view customer_id) {
    return run(db, [&](Connection::Session& session) {
        Statement statement = session.prepare(sql::kSetStripeCustomerId);
        statement.bind_text(1, user_id);
        statement.bind_text(2, customer_id);
        statement.execute();
        // False means that the update matched no row. The count is read under the same hold of the
        // lock, before another write can replace it.
        return sqlite3_changes(session.raw()) > 0;
    });
}

DbResult<std::optional<std::string>> stripe_customer_of(const DbHandle& db, std::string_view user_id) {
    return read(db, [&](Connection::Session& session) -> std::optional<std::string> {
        Statement statement = cached_with_key(session, sql::kStripeCustomerOfUser, user_id);
        if (!statement.step()) return std::nullopt;
        auto customer = statement.optional_text(0);
        // An empty stored id is treated like a missing one, so no user, no id and an empty id all
        // give the same empty answer.
        if (customer && customer->empty()) return std::nullopt;
        return customer;
    });
}

// The digest identifies the message: the first delivery applies the change and records the digest
// in the same commit, and a repeat finds it and answers seen_before. A failure before the commit
// leaves neither behind, so a later delivery is handled as new.
DbResult<WebhookOutcome> apply_webhook_message(const DbHandle& db, std::string_view digest,
                                               std::int64_t now_seconds, std::int64_t forget_before_seconds,
                                               const SubscriptionChange& change) {
    return run(db, [&](Connection::Session& session) {
        detail::Transaction transaction(session);
        // The lookup is inside the immediate transaction, which already holds SQLite's write lock;
        // two deliveries of one message therefore cannot both find it missing. Returning here
        // skips the commit, which rolls back a transaction that has written nothing.
        if (cached_with_key(session, sql::kFindWebhookMessage, digest).step()) return WebhookOutcome::seen_before;
        const WebhookOutcome outcome = apply_subscription_change(session, change);
        {
            // Recorded whatever the outcome, so a refused claim is answered as claim_refused once
            // and as seen_before when the message comes again. The inner scope resets the
            // statement before the later steps.
            Statement record = session.cached(sql::kRecordWebhookMessage);
            record.bind_text(1, digest);
            record.bind_int64(2, now_seconds);
            record.execute();
        }
        // Old digests are cleared in the same transaction, so a failure here also undoes the
        // change and the new record. A digest that has been forgotten no longer stops a repeat, so
        // the cutoff sets how long repeats are recognised.
        forget_webhook_messages(session, forget_before_seconds);
        transaction.commit();
        return outcome;
    });
}

DbResult<void> forget_webhook_messages_before(const DbHandle& db, std::int64_t before_seconds) {
    // Clears old digests without a message at hand, with the same statement and meaning of the
    // cutoff as the webhook path.
    return run(db, [&](Connection::Session& session) { forget_webhook_messages(session, before_seconds); });
}

}  // namespace vorak::db
