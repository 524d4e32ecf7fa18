#pragma once
// Request bodies of a checkout (POST /billing/checkout) and of the payment
// provider's webhook events (POST /billing/webhook).

#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "json/record.hpp"

namespace vorak::records {

struct CheckoutRequest {
    std::string tier;                        // any text; the handler decides
    std::optional<std::string> success_url;  // none: the configured default
    std::optional<std::string> cancel_url;
};

struct WebhookEvent {
    std::string event_type;
    nlohmann::json data;  // any JSON value, null included
};

const json::RecordDescription<CheckoutRequest>& describe_record(std::type_identity<CheckoutRequest>);
const json::RecordDescription<WebhookEvent>& describe_record(std::type_identity<WebhookEvent>);

}  // namespace vorak::records
