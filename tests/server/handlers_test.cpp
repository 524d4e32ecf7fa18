// Metering and gating through the usage log, registration and keys, the
// catalog endpoints and the operator's reload, and the payment webhook,
// against the real service.

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <tuple>

#include <gtest/gtest.h>

#include "billing/signing.hpp"
#include "common/text_shape.hpp"
#include "db/operations.hpp"
#include "server/catalog_handlers.hpp"
#include "service_fixture.hpp"

namespace vorak::server::testing {
namespace {

// These tests check the service's answers together with what they leave in the database. Metering
// starts the service and registers one user in SetUp; run() then sends predictions for that user
// and logged() counts the rows they left. The ServiceTest cases call start() themselves, because
// some pass operator digests or a webhook secret to it. The last three tests call the reload,
// digest parsing and settings functions directly, without a service. Usage and tiers are planted
// through db_ and raw_, so a limit is reached without thousands of requests.
std::string predict_body(const std::string& model, const std::string& rows) {
    return R"({"task":"forecast","model":")" + model + R"(","symbol":"X","data":)" + rows + "}";
}

using vorak::testing::is_uuid_v4;

// Four closes are enough for ols to answer 200. The single close in kTooShort gets 422 from the
// model itself, which tells a run that failed from one refused earlier.
const std::string kGood = R"([{"close":1},{"close":2},{"close":3.5},{"close":3}])";
const std::string kTooShort = R"([{"close":1}])";

class Metering : public ServiceTest {
protected:
    void SetUp() override {
        start();
        key_ = register_user("m@example.com");
        user_ = user_id_of("m@example.com");
    }
    // The condition is pasted into the SQL as it stands; the default "1" is true for every row, so
    // it counts all of the user's runs.
    long long logged(const std::string& condition = "1") {
        return raw_->count("SELECT COUNT(*) FROM usage_log WHERE user_id = '" + user_ + "' AND " + condition);
    }
    Answer run(const std::string& model, const std::string& rows = kGood) {
        return post("/predict", predict_body(model, rows), bearer(key_));
    }
    std::string key_;
    std::string user_;
};

TEST_F(Metering, FreeLimitIsReachedAfterExactlyOneHundredRunsOfTheDay) {
    // 98 planted rows leave two runs, so the limit is tested from both sides: the 100th must pass
    // and the next must not.
    for (int i = 0; i < 98; ++i) ASSERT_TRUE(db::log_usage(*db_, user_, "ols", true).ok());
    EXPECT_EQ(run("ols").status, 200);  // the 99th run
    EXPECT_EQ(run("ols").status, 200);  // the 100th
    EXPECT_EQ(logged(), 100);
    const auto report = get("/subscription", bearer(key_, false)).json();
    EXPECT_EQ(report.at("limits").at("daily"), (nlohmann::json{{"limit", 100}, {"used", 100}}));
    const auto refused = run("ols");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body, "Rate limit exceeded for free tier. Daily: 100/100  Monthly: 100/1000");
    // Limits come before gating.
    EXPECT_EQ(run("xgboost").status, 429);
    EXPECT_EQ(logged(), 100) << "refused runs are not logged";
}

TEST_F(Metering, FailedRunsAreLoggedAndCount) {
    const auto failed = run("ols", kTooShort);
    EXPECT_EQ(failed.status, 422);
    EXPECT_EQ(logged("success = 0 AND model = 'ols'"), 1);
    // One failed run over HTTP and 99 planted failures make 100, so the next request is refused:
    // failures use up the allowance as successes do.
    for (int i = 0; i < 99; ++i) ASSERT_TRUE(db::log_usage(*db_, user_, "x", false).ok());
    EXPECT_EQ(run("ols").status, 429);
}

TEST_F(Metering, RefusalsBeforeTheModelLeaveNoTrace) {
    // Two models closed to the Free tier, a name with a blank, a name of 300 characters and a body
    // that is not JSON. None of them may add a row, so they cost the user no run.
    EXPECT_EQ(run("garch").status, 403);
    EXPECT_EQ(run("bilstm").status, 403);
    EXPECT_EQ(run("a b").status, 400);
    EXPECT_EQ(run(std::string(300, 'o')).status, 400);
    EXPECT_EQ(post("/predict", "{", bearer(key_)).status, 400);
    EXPECT_EQ(logged(), 0);
}

TEST_F(Metering, ProLimitsAndGating) {
    set_tier("m@example.com", "pro");
    EXPECT_EQ(run("garch", kTooShort).status, 422);  // open to Pro: reaches the model, and is logged
    EXPECT_EQ(run("neural_ode_x").status, 403);
    // The query yields 9999 rows; with the garch run logged above that makes 10000, the daily
    // limit of Pro, and the refused neural_ode_x adds none. The month stands at 10000 of 200000,
    // so it is the day that refuses.
    raw_->exec("INSERT INTO usage_log (user_id, model) SELECT '" + user_ +
               "', 'x' FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) SELECT i FROM n)");
    const auto refused = run("ols");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body, "Rate limit exceeded for pro tier. Daily: 10000/10000  Monthly: 10000/200000");
}

TEST_F(Metering, EnterpriseIsNeverLimited) {
    set_tier("m@example.com", "enterprise");
    // 20000 rows in one statement, twice what Pro may run in a day.
    raw_->exec("INSERT INTO usage_log (user_id, model) SELECT '" + user_ +
               "', 'x' FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) SELECT i FROM n)");
    const auto answer = run("xgboost", kTooShort);
    EXPECT_EQ(answer.status, 422) << answer.body;  // past every limit and gate, into the runtime
}

TEST_F(ServiceTest, RegistrationAndKeys) {
    start();
    const auto registered = post("/auth/register", R"({"email":"  new@example.com\u2003","name":" Ann "})");
    ASSERT_EQ(registered.status, 200) << registered.body;
    const auto answer = registered.json();
    // The answer repeats the address as it was sent, blanks included, while the stored row below
    // has it trimmed, the non-ASCII blank too.
    EXPECT_EQ(answer.at("email"), "  new@example.com\u2003");
    EXPECT_EQ(answer.at("tier"), "free");
    EXPECT_EQ(answer.at("message"), "Store this API key securely. It cannot be retrieved later.");
    const std::string user_id = answer.at("user_id");
    EXPECT_TRUE(is_uuid_v4(user_id)) << user_id;
    EXPECT_EQ(raw_->value("SELECT email || '|' || name FROM users WHERE id = '" + user_id + "'"), "new@example.com|Ann");
    EXPECT_EQ(raw_->value("SELECT tier || status FROM subscriptions WHERE user_id = '" + user_id + "'"), "freeactive");
    const std::string key = answer.at("api_key");

    // The same e-mail in other letter case is another user; one letter is enough.
    EXPECT_EQ(post("/auth/register", R"({"email":"NEW@example.com","name":""})").status, 200);
    EXPECT_EQ(post("/auth/register", R"({"email":"x","name":""})").status, 200);

    // The first key authorises the making of the second, here over HTTP/2, and an empty label is
    // accepted.
    const auto made = post("/auth/key", R"({"label":""})", bearer(key), Protocol::http2);
    ASSERT_EQ(made.status, 200) << made.body;
    EXPECT_EQ(made.json().at("label"), "");
    const std::string second = made.json().at("api_key");
    EXPECT_NE(second, key);

    // Listed with the second key, which gives that key its first use; the first was used to make
    // it.
    const auto listed = get("/auth/keys", bearer(second, false));
    ASSERT_EQ(listed.status, 200);
    const auto keys = listed.json().at("keys");
    ASSERT_EQ(keys.size(), 2u);
    for (const auto& item : keys) {
        // The exact count makes a field added to the listing fail here, so exposing more about a
        // key has to be a deliberate change.
        EXPECT_EQ(item.size(), 4u);
        EXPECT_FALSE(item.at("revoked").get<bool>());
        EXPECT_TRUE(item.at("created_at").is_string());
    }
    // The key of the listing request is stamped before the list is read; the first one was used once too.
    EXPECT_TRUE(keys[0].at("last_used_at").is_string() && keys[1].at("last_used_at").is_string());
    // Neither key may appear anywhere in the text, whatever the field, since a key is shown once,
    // when it is made.
    EXPECT_EQ(listed.body.find(key), std::string::npos);
    EXPECT_EQ(listed.body.find(second), std::string::npos);
}

// An operator's key, made by hand so that its digest can be named before the
// service starts; the digest is `printf %s vk_live_operator | sha256sum`.
constexpr const char* kOperatorKey = "vk_live_operator";
constexpr const char* kOperatorDigest = "a113cf3c16b0fb2d30eeb8f5c9164bd8b8e8d6d0dfde366e1fbf6bb1585cefd6";

TEST_F(ServiceTest, CatalogEndpointsAndOperatorReload) {
    start({kOperatorDigest});
    // The operator's registered address and its first key count for nothing; the named key does.
    const std::string boss_first_key = register_user("boss@example.com");
    // The row is inserted by digest, so a request bearing kOperatorKey is found through its hash
    // and acts as this user. The service was given the same digest at start, before the row
    // existed.
    ASSERT_TRUE(db::insert_api_key(*db_, kOperatorDigest, user_id_of("boss@example.com"), "operator").ok());
    const std::string other = register_user("other@example.com");

    auto models = get("/models", {}, Protocol::http2);
    ASSERT_EQ(models.status, 200);
    auto listing = models.json();
    EXPECT_EQ(listing.at("catalog_version"), "1.0.0");
    EXPECT_EQ(listing.at("status"), "runtime");
    EXPECT_EQ(listing.at("families").size(), 51u);
    EXPECT_TRUE(listing.at("catalog_age_secs").is_number_unsigned());
    // Searched in the text because parsed JSON numbers compare equal as 29 and 29.0, which would
    // hide the difference.
    EXPECT_NE(models.body.find(R"("price_eur_month":29.0)"), std::string::npos) << "prices are written as reals";
    const auto catalog = get("/catalog");
    ASSERT_EQ(catalog.status, 200);
    EXPECT_EQ(catalog.body.rfind(R"({"families":{)", 0), 0u);

    // Replace the file: only the operator's key may reload, over either protocol.
    std::ofstream(catalog_path()) << R"({"version":"2.0.0","last_updated":"x","tiers":{},"families":{)"
                                     R"("a":{"module":"m","min_tier":"free","models":["p","q","r"]},)"
                                     R"("b":{"module":"m","min_tier":"pro","models":["p","s","t","u"]}}})";
    for (const Protocol protocol : {Protocol::http1, Protocol::http2}) {
        for (const std::string& key : {other, boss_first_key}) {
            const auto refused = post("/admin/reload", "", bearer(key, false), protocol);
            EXPECT_EQ(refused.status, 403);
            EXPECT_EQ(refused.body, R"({"error":"Admin access required"})");
        }
    }
    // Neither the new file nor the refused reloads may change what is served; the catalog stays in
    // memory until a reload succeeds.
    EXPECT_EQ(get("/models").json().at("catalog_version"), "1.0.0");
    for (const Protocol protocol : {Protocol::http1, Protocol::http2}) {
        auto reloaded = post("/admin/reload", "", bearer(kOperatorKey, false), protocol);
        ASSERT_EQ(reloaded.status, 200) << reloaded.body;
        EXPECT_EQ(reloaded.body, R"({"message":"Reloaded catalog v2.0.0 — 2 families, 7 models","status":"ok"})");
    }
    listing = get("/models").json();
    // The families list 3 and 4 models. The name "p" is in both and counts twice, so the total is
    // 7, not 6.
    EXPECT_EQ(listing.at("total_models"), 7);
    EXPECT_EQ(listing.at("tiers"), nlohmann::json::object());

    std::ofstream(catalog_path()) << "{ broken";
    auto reloaded = post("/admin/reload", "", bearer(kOperatorKey, false), Protocol::http2);
    EXPECT_EQ(reloaded.status, 500);
    EXPECT_EQ(reloaded.content_type, "text/plain; charset=utf-8");
    EXPECT_EQ(reloaded.body.rfind("Failed to parse catalog JSON: ", 0), 0u) << reloaded.body;
    // The broken file is rejected without replacing anything, so the last good catalog stays in
    // service.
    EXPECT_EQ(get("/models").json().at("catalog_version"), "2.0.0");
}

TEST_F(ServiceTest, NoOperatorsMeansNobodyReloads) {
    // With an empty digest list no key can match, so reload is closed to everybody rather than
    // open.
    start({});
    const std::string key = register_user("boss@example.com");
    const auto refused = post("/admin/reload", "", bearer(key, false));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body, R"({"error":"Admin access required"})");
}

TEST_F(ServiceTest, ASignedWebhookMessageAppliesOnceOverEitherProtocol) {
    const std::string secret = "whsec_service";
    start({}, secret);
    register_user("payer@example.com");
    const std::string user = user_id_of("payer@example.com");
    // The event names only the customer, so this column is what leads from the message to the
    // user.
    raw_->exec("UPDATE users SET stripe_customer_id = 'cus_1' WHERE id = '" + user + "'");
    set_tier("payer@example.com", "pro");
    const auto tier = [&] { return raw_->value("SELECT tier FROM subscriptions WHERE user_id = '" + user + "'"); };

    const std::string body = R"({"event_type":"customer.subscription.deleted","data":{"customer":"cus_1"}})";
    // The header depends on the secret, the time and the body. Calling this twice with the same t
    // therefore gives the same message again, which is what a replay is.
    const auto signed_at = [&](std::int64_t t) {
        return std::vector<std::string>{"Content-Type: application/json",
                                        "Stripe-Signature: " + billing::testing::signed_header(secret, t, body)};
    };
    // The second round is stamped t - 1. With t again, its first message would count as a replay
    // of the first round's, and the tier would not fall to free.
    const std::int64_t t = billing::unix_seconds_now();
    const std::string acknowledged = R"({"received":true,"type":"customer.subscription.deleted"})";

    // Applied over either protocol; then upgraded again, and the same message
    // replayed over either protocol leaves the upgrade alone.
    for (const auto& [first, replay, stamp] : {std::tuple{Protocol::http1, Protocol::http2, t},
                                              std::tuple{Protocol::http2, Protocol::http1, t - 1}}) {
        const auto applied = post("/billing/webhook", body, signed_at(stamp), first);
        EXPECT_EQ(applied.status, 200);
        EXPECT_EQ(applied.body, acknowledged);
        EXPECT_EQ(tier(), "free");
        set_tier("payer@example.com", "pro");
        // A replay gets the same acknowledgement as the first delivery, so only the tier in the
        // database shows that it was not applied again.
        const auto replayed = post("/billing/webhook", body, signed_at(stamp), replay);
        EXPECT_EQ(replayed.status, 200);
        EXPECT_EQ(replayed.body, acknowledged);
        EXPECT_EQ(tier(), "pro");
    }
}

TEST(AdminReload, OnlyANamedKeyDigestReloads) {
    auto catalog = catalog::CatalogHandle::load(std::string(VORAK_SOURCE_DIR) + "/models/catalog.json");
    ASSERT_TRUE(catalog);
    const std::string upper = "A113CF3C16B0FB2D30EEB8F5C9164BD8B8E8D6D0DFDE366E1FBF6BB1585CEFD6";
    const std::string another = "d786528665b2b5eb0cbcc2605d24f717b046abcca0c58822951b603315295b53";
    // The operator is on the free tier and the stranger on enterprise with the same address, so
    // neither tier nor address can explain a 200.
    const auth::AuthUser operator_caller{"u1", "ops@example.com", "free", kOperatorDigest};
    const auth::AuthUser stranger{"u2", "ops@example.com", "enterprise", another};

    struct Case {
        const char* what;
        std::string setting;  // VORAK_ADMIN_KEY_SHA256 as written
        // A reference, not a copy. The caller written inline in the last case still lives as long
        // as the array, because brace initialisation binds it directly to this member.
        const auth::AuthUser& caller;
        long status;
    };
    const Case cases[] = {
        {"no setting", "", operator_caller, 403},
        {"only blanks and commas", " , ,", operator_caller, 403},
        {"its digest", kOperatorDigest, operator_caller, 200},
        {"another digest", another, operator_caller, 403},
        {"the digest in capitals", upper, operator_caller, 200},
        {"several, blanks around commas", " " + another + " ,\t" + kOperatorDigest + " , ", operator_caller, 200},
        {"the key itself", kOperatorKey, operator_caller, 403},
        {"the digest cut short", std::string(kOperatorDigest).substr(0, 63), operator_caller, 403},
        // Same address, another key: an address proves nothing.
        {"a caller with the operator's address", kOperatorDigest, stranger, 403},
        {"a caller without a key digest", kOperatorDigest, auth::AuthUser{"u3", "ops@example.com", "free"}, 403},
    };
    for (const Case& c : cases) {
        // Each setting goes through the parser first, so the list rules and the comparison are
        // tested together. Capitals pass because parsing lowers them; 63 of the 64 digits fail
        // because a prefix is no match.
        const auto answer = admin_reload(*catalog, c.caller, parse_admin_key_digests(c.setting));
        EXPECT_EQ(answer.status, c.status) << c.what;
        if (c.status == 403) {
            EXPECT_EQ(answer.body, R"({"error":"Admin access required"})") << c.what;
        }
    }
}

TEST(AdminKeyDigests, ParsedFromACommaSeparatedList) {
    // Blanks and tabs around an entry are cut, letters are lowered, and the nothing between the
    // two adjacent commas is dropped instead of becoming an empty entry.
    EXPECT_EQ(parse_admin_key_digests(" aB01 ,cd,, EF\t"), (std::vector<std::string>{"ab01", "cd", "ef"}));
    EXPECT_TRUE(parse_admin_key_digests("").empty());
    EXPECT_TRUE(parse_admin_key_digests(" , ").empty());
}

TEST(AdminKeyDigests, ReadFromTheEnvironmentAndTheOldSettingIsNamedAsIgnored) {
    ::setenv("VORAK_ADMIN_KEY_SHA256", kOperatorDigest, 1);
    ::unsetenv("VORAK_ADMIN_EMAILS");
    // The environment belongs to the whole test process, so both variables are set or cleared
    // before each call and the result does not depend on the shell that ran the tests.
    Settings settings = settings_from_environment();
    EXPECT_EQ(settings.admin_key_digests, std::vector<std::string>{kOperatorDigest});
    EXPECT_TRUE(settings.warnings.empty());

    ::unsetenv("VORAK_ADMIN_KEY_SHA256");
    ::setenv("VORAK_ADMIN_EMAILS", "ops@example.com", 1);
    settings = settings_from_environment();
    // An address in the old setting makes nobody an operator; all it yields is the one warning
    // checked next.
    EXPECT_TRUE(settings.admin_key_digests.empty());
    EXPECT_EQ(settings.warnings, std::vector<std::string>{std::string(kAdminEmailsIgnored)});
    ::unsetenv("VORAK_ADMIN_EMAILS");
}

}  // namespace
}  // namespace vorak::server::testing
