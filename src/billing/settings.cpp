/*
 * Fills the billing settings from three environment variables, starting from the struct's
 * defaults, so a variable that is unset or not valid UTF-8 leaves its default standing.
 */
#include "billing/settings.hpp"

#include <cstdlib>

#include "json/utf8.hpp"

namespace vorak::billing {

namespace {

void read_setting(const char* name, std::string& into) {
    const char* value = std::getenv(name);
    // The null test comes first: getenv answers null for an unset variable.
    if (value != nullptr && json::is_valid_utf8(value)) into = value;
}

}  // namespace

BillingSettings billing_settings_from_environment() {
    BillingSettings settings;
    read_setting("VORAK_STRIPE_WEBHOOK_SECRET", settings.webhook_secret);
    read_setting("VORAK_CHECKOUT_SUCCESS_URL", settings.checkout_success_url);
    read_setting("VORAK_CHECKOUT_CANCEL_URL", settings.checkout_cancel_url);
    return settings;
}

}  // namespace vorak::billing
