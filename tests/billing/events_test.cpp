/*
 * Feeds webhook events straight to apply_webhook_event, past the HTTP layer and its signature
 * check, and reads the tables afterwards to see what changed. An event finds its user by the
 * stored customer id, or, for a completed checkout by a customer nobody carries, by the client
 * reference. The result separates three endings: applied, which also covers events that change
 * nothing, a refused claim on a user tied to another customer, and a store failure. The tests
 * share one message counter in the fixture, so that no delivery passes for a repeat of an earlier
 * one.
 */
#include "billing/events.hpp"

#include <nlohmann/json.hpp>

#include "billing_fixture.hpp"

namespace vorak::billing::testing {
namespace {

using nlohmann::json;
using Sub = Subscription;

class WebhookEventsTest : public BillingStoreTest {
protected:
    // Each call is another signed message.
    db::DbResult<db::WebhookOutcome> deliver(std::string_view type, const json& data) {
        // The counter makes the ids differ ("message 1", "message 2"), because a message that was
        // handled before is acknowledged without being applied. The time is the same for each
        // call, so the id alone tells them apart.
        return apply_webhook_event(db_, {"message " + std::to_string(++messages_), 1'700'000'000}, type, data);
    }
    // The outcome applied does not prove that a row changed: an event for an unknown customer
    // gives it too. Callers therefore have to check the tables themselves. A failed ASSERT_TRUE
    // leaves only this helper, and the test goes on with its next line.
    void apply(std::string_view type, const json& data, db::WebhookOutcome outcome = db::WebhookOutcome::applied) {
        auto done = deliver(type, data);
        ASSERT_TRUE(done.ok()) << type << ": " << done.error();
        EXPECT_EQ(*done, outcome) << type << " " << data.dump();
    }
    // Reads the column with plain SQL, so the check does not lean on the lookup being tested. A
    // NULL comes back as nullopt.
    std::optional<std::string> customer_of(const std::string& user_id) {
        return raw_.value("SELECT stripe_customer_id FROM users WHERE id = '" + user_id + "'");
    }
    int messages_ = 0;
};

TEST_F(WebhookEventsTest, EachEventTypeChangesItsColumns) {
    add_customer("u1", "cus_1");
    const Sub paid{"pro", "sub_1", "2024-01-01", "2024-02-01"};

    struct Step {
        const char* type;
        json data;
        // The whole row expected after the step, including the columns that the event must leave
        // alone.
        Sub after;
    };
    // The steps run on one row and build on each other, so their order matters. A checkout without
    // a tier in its metadata means pro, and a later one that names enterprise changes the tier but
    // keeps the period set by the paid invoice. The cancellation sets the tier to free and keeps
    // both the subscription id and the period.
    const Step steps[] = {
        {"checkout.session.completed", {{"customer", "cus_1"}, {"subscription", "sub_1"}},
         {"pro", "sub_1", std::nullopt, std::nullopt}},
        {"invoice.paid", {{"customer", "cus_1"}, {"period_start", "2024-01-01"}, {"period_end", "2024-02-01"}}, paid},
        // Numbers are not texts: the period stays.
        {"invoice.paid", {{"customer", "cus_1"}, {"period_start", 1}, {"period_end", 2}}, paid},
        {"invoice.payment_failed", {{"customer", "cus_1"}}, paid},
        {"checkout.session.completed",
         {{"customer", "cus_1"}, {"subscription", "sub_1"}, {"metadata", {{"tier", "enterprise"}}}},
         {"enterprise", "sub_1", "2024-01-01", "2024-02-01"}},
        {"customer.subscription.deleted", {{"customer", "cus_1"}}, {"free", "sub_1", "2024-01-01", "2024-02-01"}},
    };
    for (const Step& step : steps) {
        apply(step.type, step.data);
        EXPECT_EQ(subscription_of("u1"), step.after) << step.type << " " << step.data.dump();
    }
    // The status still reads active at the end, after a failed payment and a cancellation.
    EXPECT_EQ(raw_.value("SELECT status FROM subscriptions WHERE user_id = 'u1'"), "active");
}

TEST_F(WebhookEventsTest, EventsThatNameNothingKnownChangeNothing) {
    add_customer("u1", "cus_1");
    const Sub before{"pro", "sub_1", "2024-01-01", "2024-02-01"};
    set_subscription("u1", before);

    // Event types match only in their exact letter case, and data that is no object, or whose
    // customer is no text, finds no user. The first entry carries the period "x" so that a loose
    // match on its type would show in the row.
    const std::pair<const char*, json> events[] = {
        {"Invoice.Paid", {{"customer", "cus_1"}, {"period_start", "x"}}},
        {"customer.created", {{"customer", "cus_1"}}},
        {"customer.subscription.deleted", {{"customer", "cus_other"}}},
        {"customer.subscription.deleted", json("cus_1")},
        {"customer.subscription.deleted", json::array({"cus_1"})},
        {"customer.subscription.deleted", nullptr},
        {"customer.subscription.deleted", {{"customer", 42}}},
        // A tier the table refuses: acknowledged, nothing written.
        {"checkout.session.completed", {{"customer", "cus_1"}, {"metadata", {{"tier", "Enterprise"}}}}},
        {"checkout.session.completed", {{"customer", "cus_1"}, {"metadata", {{"tier", "gold"}}}}},
    };
    for (const auto& [type, data] : events) {
        // Each of these must end as applied, not as a failure, or the provider would be asked to
        // send the same useless event again.
        apply(type, data);
        EXPECT_EQ(subscription_of("u1"), before) << type << " " << data.dump();
    }
}

TEST_F(WebhookEventsTest, CheckoutWithoutSubscriptionIdStoresNoneSoTheNextUserStillUpgrades) {
    add_customer("u1", "cus_1");
    add_customer("u2", "cus_2");
    // One event leaves the subscription id out and the other sends null. Both must be stored as
    // NULL, since a unique column accepts many NULLs but would refuse the second of two equal
    // texts, and u2 would then stay free.
    apply("checkout.session.completed", {{"customer", "cus_1"}});
    apply("checkout.session.completed", {{"customer", "cus_2"}, {"subscription", nullptr}});
    EXPECT_EQ(subscription_of("u1"), (Sub{"pro", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(subscription_of("u2"), (Sub{"pro", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM subscriptions WHERE stripe_sub_id IS NULL"), 2);
}

TEST_F(WebhookEventsTest, CheckoutTiesAnUnknownCustomerToTheReferencedUser) {
    add_customer("u1", std::nullopt);
    add_customer("u2", std::nullopt);
    // Nobody carries "cus_new", so the client reference picks u1, and the one event writes both
    // the customer id and the subscription.
    apply("checkout.session.completed", {{"customer", "cus_new"},
                                         {"client_reference_id", "u1"},
                                         {"subscription", "sub_9"},
                                         {"metadata", {{"tier", "enterprise"}}}});
    EXPECT_EQ(raw_.value("SELECT stripe_customer_id FROM users WHERE id = 'u1'"), "cus_new");
    EXPECT_EQ(subscription_of("u1"), (Sub{"enterprise", "sub_9", std::nullopt, std::nullopt}));
    EXPECT_EQ(subscription_of("u2")->tier, "free");

    // Later events find the user by the stored customer id.
    apply("customer.subscription.deleted", {{"customer", "cus_new"}});
    EXPECT_EQ(subscription_of("u1")->tier, "free");
}

TEST_F(WebhookEventsTest, ClientReferenceIsOnlyUsedWhereItCanBe) {
    add_customer("u1", "cus_1");
    add_customer("u2", std::nullopt);
    const std::pair<const char*, json> events[] = {
        // The customer is known: its user is changed, the reference is not used.
        {"checkout.session.completed", {{"customer", "cus_1"}, {"client_reference_id", "u2"}}},
        // Only completed checkouts tie customers to users.
        {"customer.subscription.deleted", {{"customer", "cus_x"}, {"client_reference_id", "u2"}}},
        // No customer id to store.
        {"checkout.session.completed", {{"client_reference_id", "u2"}}},
        {"checkout.session.completed", {{"customer", ""}, {"client_reference_id", "u2"}}},
        // Nobody by that id, or no text.
        {"checkout.session.completed", {{"customer", "cus_y"}, {"client_reference_id", "nobody"}}},
        {"checkout.session.completed", {{"customer", "cus_z"}, {"client_reference_id", 7}}},
    };
    for (const auto& [type, data] : events) apply(type, data);
    // The first event names no tier, so u1 becomes pro. That shows it was applied to the user of
    // "cus_1" and not to u2, whom it references.
    EXPECT_EQ(subscription_of("u1")->tier, "pro");
    EXPECT_EQ(raw_.value("SELECT stripe_customer_id FROM users WHERE id = 'u1'"), "cus_1");
    EXPECT_EQ(subscription_of("u2")->tier, "free");
    EXPECT_EQ(raw_.value("SELECT stripe_customer_id FROM users WHERE id = 'u2'"), std::nullopt);
}

// A completed checkout stores its customer id only on a user who carries
// none: anyone who learns a user's id must not be able to move that user's
// billing to a customer of their own.
TEST_F(WebhookEventsTest, CheckoutLeavesAUserTiedToAnotherCustomerAlone) {
    add_customer("u1", "cus_1");
    set_subscription("u1", {"enterprise", "sub_1", "2024-01-01", "2024-02-01"});
    add_customer("u2", std::nullopt);
    raw_.exec("UPDATE users SET stripe_customer_id = '' WHERE id = 'u2'");  // an empty id names no customer
    const auto refused = db::WebhookOutcome::claim_refused;
    // The tier is always pro, so a checkout wrongly applied to u1 would show as a drop from
    // enterprise.
    const auto checkout = [](const char* customer, const char* user, const char* subscription) {
        return json{{"customer", customer},
                    {"client_reference_id", user},
                    {"subscription", subscription},
                    {"metadata", {{"tier", "pro"}}}};
    };

    // The refusal is a successful result with its own outcome, not a store failure, so the caller
    // can tell it from an event worth sending again.
    apply("checkout.session.completed", checkout("cus_attacker", "u1", "sub_attacker"), refused);
    EXPECT_EQ(customer_of("u1"), "cus_1");
    EXPECT_EQ(subscription_of("u1"), (Sub{"enterprise", "sub_1", "2024-01-01", "2024-02-01"}));
    // The refused customer reaches nobody: cancelling it downgrades no one.
    apply("customer.subscription.deleted", {{"customer", "cus_attacker"}});
    EXPECT_EQ(subscription_of("u1")->tier, "enterprise");
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM users WHERE stripe_customer_id = 'cus_attacker'"), 0);

    // The user's own customer again is fine, and so is a user with an empty id.
    apply("checkout.session.completed", checkout("cus_1", "u1", "sub_1b"));
    // A checkout for the stored customer replaces the tier and the subscription id, while the old
    // period stays.
    EXPECT_EQ(subscription_of("u1"), (Sub{"pro", "sub_1b", "2024-01-01", "2024-02-01"}));
    apply("checkout.session.completed", checkout("cus_2", "u2", "sub_2"));
    EXPECT_EQ(customer_of("u2"), "cus_2");
    EXPECT_EQ(subscription_of("u2"), (Sub{"pro", "sub_2", std::nullopt, std::nullopt}));
    // Four deliveries leave four rows: the refused checkout, the cancellation that found nobody
    // and the two checkouts that applied.
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM webhook_messages"), 4) << "a refused claim is recorded as handled";
}

TEST_F(WebhookEventsTest, InvoicesForAUserWithoutSubscriptionWriteNothing) {
    // Inserted by hand because add_customer also gives the user a subscription row. Invoice events
    // may update such a row but must not create one.
    raw_.exec("INSERT INTO users (id, email, stripe_customer_id) VALUES ('u1', 'a@example.com', 'cus_1')");
    apply("invoice.paid", {{"customer", "cus_1"}, {"period_start", "a"}, {"period_end", "b"}});
    apply("invoice.payment_failed", {{"customer", "cus_1"}});
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM subscriptions"), 0);
}

TEST_F(WebhookEventsTest, StoreFailuresAreReported) {
    add_customer("u1", "cus_1");
    add_customer("u2", "cus_2");
    set_subscription("u1", {"pro", "sub_1", std::nullopt, std::nullopt});
    // Another user's subscription id: the unique column refuses it.
    auto taken = deliver("checkout.session.completed", {{"customer", "cus_2"}, {"subscription", "sub_1"}});
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error(), "UNIQUE constraint failed: subscriptions.stripe_sub_id");
    // is_refusal splits failures by whether a repeat could help. A broken constraint would break
    // again on each delivery, while a full disk may be cleared in the meantime.
    EXPECT_TRUE(db::is_refusal(taken.failure()));
    EXPECT_EQ(subscription_of("u2")->tier, "free");

    // A user with two subscription rows cannot give both the same id.
    raw_.exec("INSERT INTO subscriptions (id, user_id) VALUES ('second', 'u2')");
    auto twice = deliver("checkout.session.completed", {{"customer", "cus_2"}, {"subscription", "sub_2"}});
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.error(), "UNIQUE constraint failed: subscriptions.stripe_sub_id");
    EXPECT_TRUE(db::is_refusal(twice.failure()));
    // Both rows are still free, so the failed update left no half-done change behind.
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM subscriptions WHERE user_id = 'u2' AND tier = 'free'"), 2);

    // This has to come last, as the writes after it fail. Even a failed payment, which changes
    // none of the columns checked above, needs a write and so reports the full disk.
    fill_disk();
    for (const char* type : {"checkout.session.completed", "customer.subscription.deleted", "invoice.paid",
                             "invoice.payment_failed"}) {
        auto failed = deliver(type, {{"customer", "cus_1"}});
        ASSERT_FALSE(failed.ok()) << type;
        EXPECT_EQ(failed.error(), "database or disk is full") << type;
        EXPECT_FALSE(db::is_refusal(failed.failure())) << type;
    }
    EXPECT_EQ(subscription_of("u1"), (Sub{"pro", "sub_1", std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace vorak::billing::testing
