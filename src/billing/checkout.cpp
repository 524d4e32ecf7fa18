/*
 * Builds the JSON from which a caller opens a checkout session for a paid tier. The requested text
 * is parsed, paid_tier maps it to a price, and checkout_parameters joins that with the request,
 * the settings and the caller, without touching the store.
 */
#include "billing/checkout.hpp"

#include <string_view>

#include "auth/tiers.hpp"

namespace vorak::billing {

namespace {

struct PaidTier {
    std::string_view stored_text;
    std::string_view price_id;
};

std::optional<PaidTier> paid_tier(auth::Tier tier) {
    switch (tier) {
        case auth::Tier::Pro:
            return PaidTier{"pro", "price_PRO_MONTHLY_ID"};
        case auth::Tier::Enterprise:
            return PaidTier{"enterprise", "price_ENTERPRISE_MONTHLY_ID"};
        case auth::Tier::Free:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> checkout_parameters(const BillingSettings& settings, const auth::AuthUser& caller,
                                                  const std::optional<std::string>& customer,
                                                  const records::CheckoutRequest& request) {
    // Asking for "PRO" yields "pro" in the metadata and "PRO" in the outer member;
    // subscription_change compares the metadata text letter for letter, so it has to be the stored
    // form.
    const auto tier = paid_tier(auth::parse_tier(request.tier));
    // create_checkout dereferences the answer untested, having turned Free away by the same parse.
    if (!tier) return std::nullopt;
    auto parameters = nlohmann::json{
        {"price_id", tier->price_id},
        {"mode", "subscription"},
        {"success_url", request.success_url.value_or(settings.checkout_success_url)},
        {"cancel_url", request.cancel_url.value_or(settings.checkout_cancel_url)},
        {"client_reference_id", caller.user_id},
        {"metadata", {{"tier", tier->stored_text}}},
        {"tier", request.tier},
        {"instructions", "Create a Stripe Checkout Session server-side with these parameters."},
        {"stripe_api_version", "2024-06-20"},
    };
    if (customer) {
        parameters["customer"] = *customer;
    } else {
        parameters["customer_email"] = caller.email;
    }
    return parameters;
}

}  // namespace vorak::billing
