// API keys and the key check against a real store.

#include <set>

#include <gtest/gtest.h>

#include "auth/api_key.hpp"
#include "auth/middleware.hpp"
#include "db/store_fixture.hpp"

namespace vorak::auth {
namespace {

// The tail may vary in length between 30 and 43 characters, so nothing should count on a fixed key
// size.
TEST(ApiKey, FormatAndRandomness) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto key = generate_api_key();
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->starts_with("vk_live_"));
        const std::string tail = key->substr(8);
        EXPECT_LE(tail.size(), 43u);
        EXPECT_GE(tail.size(), 30u);
        // The cast matters: `isalnum` is undefined for a negative `char`.
        for (char c : tail) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << *key;
        seen.insert(*key);
    }
    // The set drops duplicates, so a size of 200 means that no key came twice.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(ApiKey, HashIsSha256Hex) {
    // Reference digests: sha256sum of the empty input and of "abc".
    EXPECT_EQ(hash_api_key(""), "e3b021cf675f0899c37facfd21ee4521f41936ef885fcc8988be15649731e707");
    EXPECT_EQ(hash_api_key("abc"), "ba7636373b41d9e2f21ad155e806639ad2ece9a3b7841b1c721466f4d865d212");
    // Capitals count in a key: the text is hashed as given, without folding.
    EXPECT_NE(hash_api_key("vk_live_abc"), hash_api_key("VK_LIVE_ABC"));
}

// Runs the key check directly, without a server, against a store holding one user with one key.
// Tests alter the tables through `raw_` to bring about revoked keys, other tiers and store
// failures.
class KeyCheck : public db::testing::StoreTest {
protected:
    // The store gets only the digest; the key itself stays in `key_` for building headers.
    void SetUp() override {
        add_user("u1", "one@example.com");
        key_ = *generate_api_key();
        ASSERT_TRUE(db::insert_api_key(db_, hash_api_key(key_), "u1", "default").ok());
    }

    // The answer, and whether the handler ran (with which caller).
    http::Response check(std::optional<std::string> authorization, std::optional<AuthUser>* seen = nullptr,
                         std::optional<std::string> second = std::nullopt) {
        // The request is built by hand, so header bytes reach the check exactly as the test wrote
        // them. The two header names differ in capitals, which also covers matching without regard
        // to case. `seen` is left untouched when the check refuses, because the handler that fills
        // it doesn't run.
        http::Request request;
        request.method = "POST";
        request.path = "/predict";
        if (authorization) request.headers.push_back({"authorization", *authorization});
        if (second) request.headers.push_back({"Authorization", *second});
        return auth_middleware(db_, request, [seen](http::Request& r) {
            auto user = extract_auth_user(r);
            if (seen != nullptr) *seen = std::get<AuthUser>(user);
            return http::text_response(200, "handled");
        });
    }

    // Finds the row by digest; an empty result means the key has not been stamped yet.
    std::optional<std::string> last_used() {
        return raw_.value("SELECT last_used_at FROM api_keys WHERE key_hash = '" + hash_api_key(key_) + "'");
    }

    std::string key_;
};

constexpr const char* kMalformed =
    R"({"error":"Missing or invalid Authorization header","hint":"Send `Authorization: Bearer vk_live_...`"})";

// Two refusals are told apart. A value of the wrong shape gets `kMalformed`, while one of the
// right shape that matches no stored key gets "Invalid API key". So "Bearer vk_live", lacking the
// last underscore, is malformed, but "Bearer vk_live_" goes as far as the lookup. A trailing blank
// is not trimmed: it makes a different, unknown key.
TEST_F(KeyCheck, HeaderRules) {
    struct Case {
        std::optional<std::string> value;
        unsigned status;
        std::string body;
    } cases[] = {
        {std::nullopt, 401, kMalformed},
        {"", 401, kMalformed},
        {"Bearer " + key_, 200, "handled"},
        {key_, 200, "handled"},  // a bare key works too
        {"bearer " + key_, 401, kMalformed},
        {"Bearer  " + key_, 401, kMalformed},
        {"Bearer Bearer " + key_, 401, kMalformed},
        {"Bearer ", 401, kMalformed},
        {"Bearer vk_live", 401, kMalformed},
        {"Bearer vk_live_", 401, R"({"error":"Invalid API key"})"},
        {"Bearer " + key_ + "x", 401, R"({"error":"Invalid API key"})"},
        {"Bearer " + key_ + " ", 401, R"({"error":"Invalid API key"})"},
        {"Bearer " + key_ + "\xc3\xa9", 401, kMalformed},  // a byte of 128 or above empties the value
        {"Bearer " + key_ + "\x01", 401, kMalformed},
    };
    for (const auto& c : cases) {
        const auto answer = check(c.value);
        EXPECT_EQ(answer.status, c.status) << c.value.value_or("<none>");
        EXPECT_EQ(answer.body, c.body) << c.value.value_or("<none>");
        // An accepted request carries the handler's plain text, so the JSON type is expected of
        // refusals only.
        if (c.status != 200) {
            EXPECT_EQ(answer.content_type, "application/json");
        }
    }
}

// A good second header doesn't rescue a bad first one, and a bad second one doesn't spoil a good
// first.
TEST_F(KeyCheck, OnlyTheFirstHeaderCounts) {
    EXPECT_EQ(check("nothing", nullptr, "Bearer " + key_).status, 401u);
    EXPECT_EQ(check("Bearer " + key_, nullptr, "nothing").status, 200u);
}

TEST_F(KeyCheck, GoodKeyStampsAndCarriesTheTier) {
    EXPECT_FALSE(last_used());
    std::optional<AuthUser> seen;
    EXPECT_EQ(check("Bearer " + key_, &seen).status, 200u);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->user_id, "u1");
    EXPECT_EQ(seen->email, "one@example.com");
    EXPECT_EQ(seen->tier, "free");
    EXPECT_EQ(seen->key_hash, hash_api_key(key_));  // what operator rights are checked against
    EXPECT_TRUE(last_used());

    // The tier is read from the store on each check, so a change shows on the very next request
    // with the same key.
    raw_.exec("UPDATE subscriptions SET tier = 'pro'");
    EXPECT_EQ(check("Bearer " + key_, &seen).status, 200u);
    EXPECT_EQ(seen->tier, "pro");

    // A user without a subscription row is still let in, and counts as free.
    raw_.exec("DELETE FROM subscriptions");
    EXPECT_EQ(check("Bearer " + key_, &seen).status, 200u);
    EXPECT_EQ(seen->tier, "free");
}

// A revoked key is known, hence 403 and not the 401 of an unknown one, and the refused attempt
// leaves no stamp.
TEST_F(KeyCheck, RevokedKeyIsRefusedAndNotStamped) {
    raw_.exec("UPDATE api_keys SET revoked = 1");
    const auto answer = check("Bearer " + key_);
    EXPECT_EQ(answer.status, 403u);
    EXPECT_EQ(answer.body, R"({"error":"API key has been revoked"})");
    EXPECT_FALSE(last_used());
}

// With the table gone the lookup itself fails. The caller sees a general 500 and not the store's
// own message.
TEST_F(KeyCheck, StoreFailureIsADatabaseError) {
    raw_.exec("DROP TABLE api_keys");
    const auto answer = check("Bearer " + key_);
    EXPECT_EQ(answer.status, 500u);
    EXPECT_EQ(answer.body, R"({"error":"Database error"})");
}

// Nothing has put a caller on this request, so extraction must answer a refusal and not an empty
// user.
TEST(ExtractAuthUser, WithoutTheLayerIsNotAuthenticated) {
    http::Request request;
    auto result = extract_auth_user(request);
    ASSERT_TRUE(std::holds_alternative<http::Response>(result));
    EXPECT_EQ(std::get<http::Response>(result).status, 401u);
    EXPECT_EQ(std::get<http::Response>(result).body, R"({"error":"Not authenticated"})");
}

}  // namespace
}  // namespace vorak::auth
