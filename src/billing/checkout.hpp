#pragma once
// The parameters of a payment-provider checkout session for a paid tier. The
// service never calls the provider: the caller creates the session.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/middleware.hpp"
#include "billing/settings.hpp"
#include "records/billing.hpp"

namespace vorak::billing {

inline constexpr const char* kFreeNeedsNoCheckout = "Free tier does not require checkout";

// {"cancel_url", "client_reference_id", "customer" or "customer_email",
//  "instructions", "metadata": {"tier"}, "mode", "price_id",
//  "stripe_api_version", "success_url", "tier"}; none when the tier asked
// for reads as Free. "metadata" and "client_reference_id" come back in the
// completed-checkout event, so that it names the tier bought and the buyer.
// `customer` is the provider's customer id the caller already carries: the
// session is then made for that customer (the provider takes either it or
// the e-mail address), since a new customer made for a returning subscriber
// could never be tied to the user, who carries one already.
std::optional<nlohmann::json> checkout_parameters(const BillingSettings& settings, const auth::AuthUser& caller,
                                                  const std::optional<std::string>& customer,
                                                  const records::CheckoutRequest& request);

}  // namespace vorak::billing
