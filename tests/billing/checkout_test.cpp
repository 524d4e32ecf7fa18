/*
 * Calls checkout_parameters directly, with no server or database, and checks what it makes of a
 * tier text, a caller, an optional customer id and optional return addresses. The result is either
 * a set of parameters or nothing, and nothing means that the tier text names no paid tier. Two of
 * the tests compare the whole result as compact JSON, so an added, missing or renamed key fails as
 * well as a wrong value.
 */
#include "billing/checkout.hpp"

#include <gtest/gtest.h>

#include "json/writer.hpp"

namespace vorak::billing::testing {
namespace {

// The "enterprise" here must not leak into a result: a request for "pro" is still priced as pro,
// and one for "free" still yields nothing.
const auth::AuthUser kCaller{"user-1", "buyer@example.com", "enterprise"};

TEST(Checkout, PaidTiersInAnyLetterCaseGetTheirPriceAndTier) {
    const BillingSettings settings;
    const std::pair<const char*, const char*> paid[] = {
        {"pro", "pro"}, {"PRO", "pro"}, {"Pro", "pro"},
        {"enterprise", "enterprise"}, {"Enterprise", "enterprise"}, {"ENTERPRISE", "enterprise"},
    };
    for (const auto& [sent, stored] : paid) {
        const auto parameters = checkout_parameters(settings, kCaller, std::nullopt, {sent, std::nullopt, std::nullopt});
        ASSERT_TRUE(parameters) << sent;
        const std::string price = std::string(stored) == "pro" ? "price_PRO_MONTHLY_ID" : "price_ENTERPRISE_MONTHLY_ID";
        // The tier appears twice. The metadata holds the lower-case form, which a completed
        // checkout later stores, while the top-level tier repeats the text as sent: "PRO" gives
        // "pro" in the metadata and "PRO" outside it.
        EXPECT_EQ(json::write_compact(*parameters),
                  R"({"cancel_url":"https://example.com/pricing","client_reference_id":"user-1",)"
                  R"("customer_email":"buyer@example.com",)"
                  R"("instructions":"Create a Stripe Checkout Session server-side with these parameters.",)"
                  R"("metadata":{"tier":")" + std::string(stored) + R"("},"mode":"subscription","price_id":")" +
                      price + R"(","stripe_api_version":"2024-06-20","success_url":"https://example.com/success",)"
                      R"("tier":")" + sent + R"("})")
            << sent;
    }
}

// A user who carries a customer id checks out as that customer: the provider
// takes either the customer or an e-mail address, and with the address it
// would make a new customer.
TEST(Checkout, TheCustomerCarriedStandsInForTheEmail) {
    const auto parameters = checkout_parameters(BillingSettings{}, kCaller, "cus_A", {"pro", std::nullopt, std::nullopt});
    ASSERT_TRUE(parameters);
    EXPECT_EQ(json::write_compact(*parameters),
              R"({"cancel_url":"https://example.com/pricing","client_reference_id":"user-1","customer":"cus_A",)"
              R"("instructions":"Create a Stripe Checkout Session server-side with these parameters.",)"
              R"("metadata":{"tier":"pro"},"mode":"subscription","price_id":"price_PRO_MONTHLY_ID",)"
              R"("stripe_api_version":"2024-06-20","success_url":"https://example.com/success","tier":"pro"})");
}

TEST(Checkout, EveryOtherTierTextIsFree) {
    // Letter case is the one difference forgiven. Blanks and line feeds are not trimmed, so " pro"
    // and "enterprise\n" yield no parameters instead of a paid price.
    for (const char* sent : {"free", "", " pro", "pro ", "gold", "enterprise\n", "pró"}) {
        EXPECT_FALSE(checkout_parameters(BillingSettings{}, kCaller, std::nullopt, {sent, std::nullopt, std::nullopt})) << sent;
    }
}

TEST(Checkout, AddressesGivenWinOverTheSettings) {
    BillingSettings settings;
    settings.checkout_success_url = "https://shop.test/ok";
    settings.checkout_cancel_url = "https://shop.test/back";
    // With both addresses left out, the ones from the settings are used.
    const auto defaults = checkout_parameters(settings, kCaller, std::nullopt, {"pro", std::nullopt, std::nullopt});
    EXPECT_EQ(defaults->at("success_url"), "https://shop.test/ok");
    EXPECT_EQ(defaults->at("cancel_url"), "https://shop.test/back");
    // An empty text is an address given.
    const auto given = checkout_parameters(settings, kCaller, std::nullopt, {"enterprise", "", "https://x.test/c"});
    EXPECT_EQ(given->at("success_url"), "");
    EXPECT_EQ(given->at("cancel_url"), "https://x.test/c");
}

}  // namespace
}  // namespace vorak::billing::testing
