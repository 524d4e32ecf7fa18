// The billing endpoints over the real HTTP server.

#include <chrono>
#include <cstdlib>

#include "billing_server.hpp"
#include "http/limits.hpp"
#include "signing.hpp"

namespace vorak::billing::testing {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Seconds since the epoch, the unit in which the signature header states its time.
std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The signature covers the exact bytes of the body, so the same text must be posted with these
// headers. The default time is taken anew at each call. The signature stays the second entry,
// because a test below picks it out by index.
Headers signed_json(const std::string& secret, const std::string& body, std::int64_t at = now()) {
    return {{"Content-Type", "application/json"}, {"Stripe-Signature", signed_header(secret, at, body)}};
}

class WebhookTest : public BillingServerTest {
protected:
    // Fills the database but does not start the server, so that each test can choose its settings
    // first. Using before_ here is fine although it is declared further down: members are
    // initialised before the constructor body runs.
    WebhookTest() {
        add_customer("u1", "cus_1");
        set_subscription("u1", before_);
    }
    const Subscription before_{"pro", "sub_1", "2024-01-01", "2024-02-01"};
    // Applied to u1, this event turns pro into free, so an unchanged row proves that it was not
    // applied.
    const std::string deleted_ = R"({"event_type":"customer.subscription.deleted","data":{"customer":"cus_1"}})";
};

TEST_F(WebhookTest, UnverifiedEventsAreRefusedBeforeTheBodyIsRead) {
    start();
    const std::string t = std::to_string(now());
    // The signed text is the time, a dot and the body, and the header carries its HMAC-SHA256 in
    // hex.
    const std::string good_v1 = "v1=" + hmac_sha256_hex(kSecret, t + "." + deleted_);
    struct Case {
        const char* what;
        Headers headers;
        std::string body;
    };
    // Each case must get the same answer, which tells the sender nothing about the check that
    // failed. The added blank leaves the JSON equal but changes its bytes, so the signature no
    // longer fits. The last body cannot be parsed, and still the answer is about the signature and
    // not about the JSON.
    const Case cases[] = {
        {"no signature header", {{"Content-Type", "application/json"}}, deleted_},
        {"another secret", signed_json("whsec_other", deleted_), deleted_},
        {"body changed after signing", signed_json(kSecret, deleted_), deleted_ + " "},
        {"ten minutes old", signed_json(kSecret, deleted_, now() - 600), deleted_},
        {"malformed JSON without a signature", {{"Content-Type", "application/json"}}, "{"},
    };
    for (const Case& c : cases) {
        const Answer answer = post("/billing/webhook", c.headers, c.body);
        EXPECT_EQ(answer.status, 400u) << c.what;
        EXPECT_EQ(answer.content_type, kText) << c.what;
        EXPECT_EQ(answer.body, "Invalid signature") << c.what;
    }
    EXPECT_EQ(subscription_of("u1"), before_);

    // Of two v1 values the second may be the one that matches.
    const Answer second = post("/billing/webhook",
                               {{"Content-Type", "application/json"},
                                {"Stripe-Signature", "t=" + t + ",v1=" + std::string(64, 'a') + "," + good_v1}},
                               deleted_);
    // The first v1 value has the length of a real one but does not match. A check that stopped
    // there would answer 400.
    EXPECT_EQ(second.status, 200u) << second.body;
    EXPECT_EQ(second.body, R"({"received":true,"type":"customer.subscription.deleted"})");
    EXPECT_EQ(subscription_of("u1"), (Subscription{"free", "sub_1", "2024-01-01", "2024-02-01"}));
}

TEST_F(WebhookTest, WithoutASecretNoEventVerifies) {
    // The default settings hold no webhook secret. The event must then be refused with the usual
    // answer, rather than checked against a secret that was never set.
    start(BillingSettings{});
    const Answer answer = post("/billing/webhook", signed_json("", deleted_), deleted_);
    EXPECT_EQ(answer.status, 400u);
    EXPECT_EQ(answer.body, "Invalid signature");
    EXPECT_EQ(subscription_of("u1"), before_);
}

TEST_F(WebhookTest, ContentTypeAndLengthAreCheckedBeforeTheSignature) {
    start();
    std::string large = deleted_;
    // One byte above the limit. The padding is blanks, so the text stays valid JSON and nothing
    // but its length is wrong with it.
    large.resize(http::kMaxBodyBytes + 1, ' ');
    struct Case {
        const char* what;
        Headers headers;
        std::string body;
        unsigned status;
        std::string answer;
    };
    const std::string too_large = "Failed to buffer the request body: length limit exceeded";
    const std::string not_json = "Expected request with `Content-Type: application/json`";
    // The cases pin the order of the checks: content type, then length, then signature. A large
    // body sent as text gets 415 and not 413, and a large unsigned one gets 413 and not 400. The
    // index 1 takes only the signature from the signed headers and leaves the JSON content type
    // out.
    const Case cases[] = {
        {"signed, sent as text", {{"Content-Type", "text/plain"}, signed_json(kSecret, deleted_)[1]}, deleted_, 415,
         not_json},
        {"signed, no content type", {signed_json(kSecret, deleted_)[1]}, deleted_, 415, not_json},
        {"too large and not JSON", {{"Content-Type", "text/plain"}}, large, 415, not_json},
        {"too large, signed", signed_json(kSecret, large), large, 413, too_large},
        {"too large, unsigned", {{"Content-Type", "application/json"}}, large, 413, too_large},
    };
    for (const Case& c : cases) {
        const Answer answer = post("/billing/webhook", c.headers, c.body);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.body, c.answer) << c.what;
    }
    EXPECT_EQ(subscription_of("u1"), before_);
}

TEST_F(WebhookTest, VerifiedEventsAreReadThenApplied) {
    start();
    struct Case {
        std::string body;
        unsigned status;
        std::string answer;
    };
    // Broken JSON gives 400, and valid JSON without a required field gives 422. The column in the
    // message is where the closing brace stands: the body with only an event type is 29 characters
    // long, hence column 29. A null for data counts as given, and an unknown event type is
    // acknowledged with its name unchanged.
    const Case cases[] = {
        {"{", 400, "Failed to parse the request body as JSON: EOF while parsing an object at line 1 column 1"},
        {R"({"event_type":"invoice.paid"})", 422,
         "Failed to deserialize the JSON body into the target type: missing field `data` at line 1 column 29"},
        {R"({"type":"invoice.paid","data":{}})", 422,
         "Failed to deserialize the JSON body into the target type: missing field `event_type` at line 1 column 33"},
        {R"({"event_type":"Invoice.Paid","data":{"customer":"cus_1","period_start":"x"}})", 200,
         R"({"received":true,"type":"Invoice.Paid"})"},
        {R"({"event_type":"invoice.paid","data":null})", 200, R"({"received":true,"type":"invoice.paid"})"},
        {R"({"event_type":"invoice.paid","data":{"customer":"cus_1","period_start":"2024-02-01","period_end":"2024-03-01"}})",
         200, R"({"received":true,"type":"invoice.paid"})"},
    };
    for (const Case& c : cases) {
        const Answer answer = post("/billing/webhook", signed_json(kSecret, c.body), c.body);
        EXPECT_EQ(answer.status, c.status) << c.body;
        EXPECT_EQ(answer.body, c.answer) << c.body;
        EXPECT_EQ(answer.content_type, c.status == 200 ? kJsonType : kText) << c.body;
    }
    // Only the last case names both a known type and a known customer, so the new period comes
    // from it alone.
    EXPECT_EQ(subscription_of("u1"), (Subscription{"pro", "sub_1", "2024-02-01", "2024-03-01"}));
}

TEST_F(WebhookTest, CheckoutParametersComeBackInTheCompletedCheckout) {
    start();
    const std::string key = add_caller("u2", "buyer@example.com");
    // The mixed-case tier matters: the metadata must come back as "enterprise", because the table
    // refuses "Enterprise" and the completed checkout would then write nothing.
    const Answer checkout = post("/billing/checkout",
                                 {{"Authorization", "Bearer " + key}, {"Content-Type", "application/json"}},
                                 R"({"tier":"Enterprise"})");
    ASSERT_EQ(checkout.status, 200u) << checkout.body;
    const auto parameters = nlohmann::json::parse(checkout.body);

    // What the provider's completed-checkout event carries of the session.
    const std::string event = nlohmann::json{{"event_type", "checkout.session.completed"},
                                             {"data",
                                              {{"customer", "cus_2"},
                                               {"subscription", "sub_2"},
                                               {"client_reference_id", parameters["client_reference_id"]},
                                               {"metadata", parameters["metadata"]}}}}
                                  .dump();
    // u2 has no customer id yet, so the client reference taken from the checkout answer is the
    // only link from this event to the user.
    const Answer answer = post("/billing/webhook", signed_json(kSecret, event), event);
    EXPECT_EQ(answer.status, 200u) << answer.body;
    EXPECT_EQ(subscription_of("u2"), (Subscription{"enterprise", "sub_2", std::nullopt, std::nullopt}));
    EXPECT_EQ(raw_.value("SELECT stripe_customer_id FROM users WHERE id = 'u2'"), "cus_2");

    // Reads the new tier through the API as well, with the caller's own key, so the change is seen
    // where a user would see it.
    const Answer report = get("/subscription", key);
    EXPECT_EQ(nlohmann::json::parse(report.body).at("tier"), "enterprise");
}

// A user who subscribed, cancelled and subscribes again pays as the customer
// it carries, so the completed checkout applies under the rule that a
// customer link is never replaced.
TEST_F(WebhookTest, AReturningSubscriberChecksOutAsTheSameCustomer) {
    start();
    const std::string key = add_caller("u2", "buyer@example.com");
    const Headers json_key = {{"Authorization", "Bearer " + key}, {"Content-Type", "application/json"}};
    // Uses EXPECT_EQ because the fatal ASSERT forms need a function that returns nothing, and this
    // one returns the parsed answer.
    const auto checkout = [&] {
        const Answer answer = post("/billing/checkout", json_key, R"({"tier":"pro"})");
        EXPECT_EQ(answer.status, 200u) << answer.body;
        return nlohmann::json::parse(answer.body, nullptr, false);
    };
    // What the provider's event carries of the session, with the customer
    // the session was made for (a new one when it named an e-mail address).
    const auto completed = [&](const nlohmann::json& parameters, const std::string& new_customer) {
        // The customer id comes from the parameters when they name one, and new_customer is used
        // only when they do not. It also ends the subscription id, which keeps the two checkouts
        // apart even when both fall within one second.
        const std::string event =
            nlohmann::json{{"event_type", "checkout.session.completed"},
                           {"data",
                            {{"customer", parameters.value("customer", new_customer)},
                             {"subscription", "sub_" + std::to_string(now()) + new_customer},
                             {"client_reference_id", parameters["client_reference_id"]},
                             {"metadata", parameters["metadata"]}}}}
                .dump();
        return post("/billing/webhook", signed_json(kSecret, event), event);
    };

    const auto first = checkout();
    EXPECT_EQ(first.value("customer_email", ""), "buyer@example.com");
    EXPECT_FALSE(first.contains("customer"));
    EXPECT_EQ(completed(first, "cus_A").status, 200u);
    EXPECT_EQ(subscription_of("u2")->tier, "pro");

    // The cancellation sets the tier back to free but leaves "cus_A" on the user, and that is what
    // the second checkout builds on.
    const std::string cancelled = R"({"event_type":"customer.subscription.deleted","data":{"customer":"cus_A"}})";
    EXPECT_EQ(post("/billing/webhook", signed_json(kSecret, cancelled), cancelled).status, 200u);
    EXPECT_EQ(subscription_of("u2")->tier, "free");

    const auto again = checkout();
    EXPECT_EQ(again.value("customer", ""), "cus_A");
    EXPECT_FALSE(again.contains("customer_email"));
    // "cus_B" is only a fallback and must not be used. If it were, the claim would be refused but
    // still answered with 200, so the tier, the stored customer and the empty console below are
    // what prove that the event applied.
    EXPECT_EQ(completed(again, "cus_B").status, 200u);
    EXPECT_EQ(subscription_of("u2")->tier, "pro");
    EXPECT_EQ(raw_.value("SELECT stripe_customer_id FROM users WHERE id = 'u2'"), "cus_A");
    EXPECT_TRUE(console_->lines().empty());
}

// The empty text is no customer id: a completed checkout may still tie one.
TEST_F(BillingServerTest, AnEmptyStoredCustomerIdChecksOutByEmail) {
    start();
    // add_caller makes u1 itself, which is why this test runs on the plain server fixture:
    // WebhookTest already stores a user by that id.
    const std::string key = add_caller("u1", "a@example.com");
    raw_.exec("UPDATE users SET stripe_customer_id = '' WHERE id = 'u1'");
    const Answer answer = post("/billing/checkout", {{"Authorization", "Bearer " + key}, {"Content-Type", "application/json"}},
                               R"({"tier":"pro"})");
    ASSERT_EQ(answer.status, 200u) << answer.body;
    const auto parameters = nlohmann::json::parse(answer.body);
    EXPECT_EQ(parameters.value("customer_email", ""), "a@example.com");
    EXPECT_FALSE(parameters.contains("customer"));
}

TEST_F(WebhookTest, StoreFailureAsksForTheEventAgain) {
    start();
    fill_disk();
    // The same headers are sent twice on purpose. Had the failed attempt been recorded, the second
    // would count as a repeat and be acknowledged without changing the tier.
    const Headers signed_once = signed_json(kSecret, deleted_);
    const Answer answer = post("/billing/webhook", signed_once, deleted_);
    // A status of 500 makes the provider deliver the event again, which is wanted here because a
    // full disk may be cleared by then.
    EXPECT_EQ(answer.status, 500u);
    EXPECT_EQ(answer.content_type, kText);
    EXPECT_EQ(answer.body, "Could not apply the event");
    EXPECT_EQ(subscription_of("u1"), before_);
    EXPECT_TRUE(console_->lines().empty()) << "a failure that may pass is only answered";

    // The failed message was not recorded as applied: delivered again, it applies.
    db::testing::FullDiskVfs::instance().set_full(false);
    const Answer again = post("/billing/webhook", signed_once, deleted_);
    EXPECT_EQ(again.status, 200u) << again.body;
    EXPECT_EQ(subscription_of("u1")->tier, "free");
}

// Refusals that every delivery would meet are acknowledged, so the provider
// stops sending them, and each leaves one line for the operator.
TEST_F(WebhookTest, EventsThatCannotApplyAreAcknowledgedWithAConsoleLine) {
    start();
    add_customer("u2", "cus_2");
    add_customer("u3", "cus_3");
    // Gives u3 a second subscription row, so a checkout would have to write one subscription id to
    // both rows and break the unique column.
    raw_.exec("INSERT INTO subscriptions (id, user_id) VALUES ('second', 'u3')");
    add_customer("u4", std::nullopt);
    const auto checkout = [](const nlohmann::json& data, const char* id) {
        nlohmann::json event{{"event_type", "checkout.session.completed"}, {"data", data}};
        // A null id leaves the field out altogether, which leads to the "Event without id" wording
        // on the console.
        if (id != nullptr) event["id"] = id;
        return event.dump();
    };
    struct Case {
        std::string body;
        std::string line;
    };
    // Each case fails for its own reason: "sub_1" already belongs to u1, u3 has two rows for one
    // subscription id, and u1 is tied to "cus_1". The id with a line feed must be printed in
    // escaped form, as a backslash and an n, so that one event stays one line.
    const Case cases[] = {
        {checkout({{"customer", "cus_2"}, {"subscription", "sub_1"}}, "evt_taken"),
         R"([webhook] Event "evt_taken" not applied: the store refused it: )"
         "UNIQUE constraint failed: subscriptions.stripe_sub_id"},
        {checkout({{"customer", "cus_3"}, {"subscription", "sub_3"}}, nullptr),
         "[webhook] Event without id not applied: the store refused it: "
         "UNIQUE constraint failed: subscriptions.stripe_sub_id"},
        {checkout({{"customer", "cus_new"}, {"client_reference_id", "u1"}}, "evt\nmoved"),
         R"([webhook] Event "evt\nmoved" not applied: user "u1" already carries another customer id than "cus_new")"},
    };
    for (const Case& c : cases) {
        const Answer answer = post("/billing/webhook", signed_json(kSecret, c.body), c.body);
        EXPECT_EQ(answer.status, 200u) << c.body;
        EXPECT_EQ(answer.body, R"({"received":true,"type":"checkout.session.completed"})") << c.body;
    }
    std::vector<std::string> lines;
    for (const Case& c : cases) lines.push_back(c.line);
    // Comparing the whole list checks the order and the number of lines too, so an event that
    // wrote two lines would fail.
    EXPECT_EQ(console_->lines(), lines);
    EXPECT_EQ(subscription_of("u1"), before_);
    EXPECT_EQ(raw_.value("SELECT stripe_customer_id FROM users WHERE id = 'u1'"), "cus_1");
    // The four rows are one for u2, two for u3 and one for u4. The row of u1 is not among them, as
    // it is still pro with "sub_1".
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM subscriptions WHERE tier = 'free' AND stripe_sub_id IS NULL"), 4);

    // An event that applies writes no line.
    const std::string fine = checkout({{"customer", "cus_new"}, {"client_reference_id", "u4"}}, "evt_fine");
    EXPECT_EQ(post("/billing/webhook", signed_json(kSecret, fine), fine).status, 200u);
    EXPECT_EQ(subscription_of("u4")->tier, "pro");
    EXPECT_EQ(console_->lines().size(), lines.size());
}

TEST_F(WebhookTest, ASignedMessageIsAppliedOnce) {
    start();
    const std::string upgrade =
        R"({"event_type":"checkout.session.completed","data":{"customer":"cus_1","subscription":"sub_2",)"
        R"("metadata":{"tier":"enterprise"}}})";
    // The cancellation and the upgrade share this time. They still count as two messages, since
    // their bodies and so their signatures differ, and a check by time alone would drop the
    // upgrade.
    const std::int64_t t = now();
    const Headers deleted_at_t = signed_json(kSecret, deleted_, t);
    const std::string acknowledged = R"({"received":true,"type":"customer.subscription.deleted"})";

    const Answer first = post("/billing/webhook", deleted_at_t, deleted_);
    EXPECT_EQ(first.body, acknowledged);
    EXPECT_EQ(subscription_of("u1")->tier, "free");
    ASSERT_EQ(post("/billing/webhook", signed_json(kSecret, upgrade, t), upgrade).status, 200u);
    EXPECT_EQ(subscription_of("u1"), (Subscription{"enterprise", "sub_2", "2024-01-01", "2024-02-01"}));

    // The old cancellation replayed within the window does not undo the upgrade.
    const Answer replayed = post("/billing/webhook", deleted_at_t, deleted_);
    // A repeat gets the same answer as the first delivery, so the provider has no cause to send it
    // again.
    EXPECT_EQ(replayed.status, 200u);
    EXPECT_EQ(replayed.content_type, kJsonType);
    EXPECT_EQ(replayed.body, acknowledged);
    EXPECT_EQ(subscription_of("u1")->tier, "enterprise");

    // The provider's redelivery is signed anew, with another time stamp: it applies.
    const Answer redelivered = post("/billing/webhook", signed_json(kSecret, deleted_, t - 1), deleted_);
    EXPECT_EQ(redelivered.body, acknowledged);
    EXPECT_EQ(subscription_of("u1")->tier, "free");
    // Three rows for four posts: the cancellation, the upgrade and the redelivery. The replay
    // added none.
    EXPECT_EQ(raw_.count("SELECT COUNT(*) FROM webhook_messages"), 3);
}

TEST_F(BillingServerTest, ReportsAndCheckoutAnswerTheCaller) {
    BillingSettings settings;
    // Only the success address is set, so the expected checkout answer mixes this one with the
    // default cancel address.
    settings.checkout_success_url = "https://shop.test/success";
    start(settings);
    const std::string key = add_caller("u1", "a@example.com");
    // One logged request, which must show up as 1 in the daily and monthly counts and under its
    // model in the usage report. It has to be logged before the requests below are made.
    ASSERT_TRUE(db::log_usage(db_, "u1", "ols", true).ok());
    const Headers json_key = {{"Authorization", "Bearer " + key}, {"Content-Type", "application/json"}};

    struct Case {
        const char* what;
        Answer answer;
        unsigned status;
        std::string body;
    };
    // The requests are sent while this array is being built, in the order listed, and the loop
    // afterwards only compares. A null cancel address counts as not given, so the default is used.
    // A missing header and an unknown key both give 401, but with different texts.
    const Case cases[] = {
        {"subscription", get("/subscription", key), 200,
         R"({"email":"a@example.com","limits":{"daily":{"limit":100,"used":1},"monthly":{"limit":1000,"used":1}},)"
         R"("period_end":null,"period_start":null,"price_eur_month":0.0,"status":"active","tier":"free","user_id":"u1"})"},
        {"usage", get("/subscription/usage", key), 200,
         R"({"monthly_by_model":[{"model":"ols","requests":1}],"tier":"free","user_id":"u1"})"},
        {"checkout", post("/billing/checkout", json_key, R"({"tier":"PRO","cancel_url":null})"), 200,
         R"({"cancel_url":"https://example.com/pricing","client_reference_id":"u1","customer_email":"a@example.com",)"
         R"("instructions":"Create a Stripe Checkout Session server-side with these parameters.",)"
         R"("metadata":{"tier":"pro"},"mode":"subscription","price_id":"price_PRO_MONTHLY_ID",)"
         R"("stripe_api_version":"2024-06-20","success_url":"https://shop.test/success","tier":"PRO"})"},
        {"checkout of free", post("/billing/checkout", json_key, R"({"tier":"free"})"), 400,
         "Free tier does not require checkout"},
        {"checkout without tier", post("/billing/checkout", json_key, R"({"success_url":"x"})"), 422,
         "Failed to deserialize the JSON body into the target type: missing field `tier` at line 1 column 19"},
        {"checkout without key", post("/billing/checkout", {{"Content-Type", "application/json"}}, R"({"tier":"pro"})"),
         401,
         R"({"error":"Missing or invalid Authorization header","hint":"Send `Authorization: Bearer vk_live_...`"})"},
        {"report without key", get("/subscription", "vk_live_nope"), 401, R"({"error":"Invalid API key"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.what;
        EXPECT_EQ(c.answer.body, c.body) << c.what;
    }
}

TEST(BillingSettings, ReadFromTheEnvironment) {
    ::unsetenv("VORAK_STRIPE_WEBHOOK_SECRET");
    ::unsetenv("VORAK_CHECKOUT_SUCCESS_URL");
    ::setenv("VORAK_CHECKOUT_CANCEL_URL", "https://shop.test/pricing", 1);
    // The environment is read at each call and not kept, so the second call below sees the changed
    // values. The variables belong to the whole process, which is why the test unsets them at the
    // end.
    BillingSettings settings = billing_settings_from_environment();
    EXPECT_EQ(settings.webhook_secret, "");
    EXPECT_EQ(settings.checkout_success_url, kDefaultCheckoutSuccessUrl);
    EXPECT_EQ(settings.checkout_cancel_url, "https://shop.test/pricing");

    ::setenv("VORAK_STRIPE_WEBHOOK_SECRET", "whsec_x", 1);
    ::setenv("VORAK_CHECKOUT_SUCCESS_URL", "\xff", 1);  // not UTF-8: as if unset
    // The success address now holds a byte that is not valid UTF-8. It falls back to its default
    // alone, and the secret next to it is still read.
    settings = billing_settings_from_environment();
    EXPECT_EQ(settings.webhook_secret, "whsec_x");
    EXPECT_EQ(settings.checkout_success_url, kDefaultCheckoutSuccessUrl);
    ::unsetenv("VORAK_STRIPE_WEBHOOK_SECRET");
    ::unsetenv("VORAK_CHECKOUT_CANCEL_URL");
    ::unsetenv("VORAK_CHECKOUT_SUCCESS_URL");
}

}  // namespace
}  // namespace vorak::billing::testing
