#pragma once
// Billing's settings, read once from the environment at start-up.

#include <optional>
#include <string>
#include <string_view>

namespace vorak::billing {

// Where the payment page sends the buyer back when the checkout request names
// no address of its own.
inline constexpr std::string_view kDefaultCheckoutSuccessUrl = "https://example.com/success";
inline constexpr std::string_view kDefaultCheckoutCancelUrl = "https://example.com/pricing";

struct BillingSettings {
    // VORAK_STRIPE_WEBHOOK_SECRET; empty: no event verifies. Never logged or echoed.
    std::string webhook_secret;
    std::string checkout_success_url{kDefaultCheckoutSuccessUrl};  // VORAK_CHECKOUT_SUCCESS_URL
    std::string checkout_cancel_url{kDefaultCheckoutCancelUrl};    // VORAK_CHECKOUT_CANCEL_URL
};

// A variable whose value is not valid UTF-8 counts as unset; any other value
// is used as it stands.
BillingSettings billing_settings_from_environment();

}  // namespace vorak::billing
