// The descriptions of the account, key, checkout and webhook bodies.
#include "records/account.hpp"
#include "records/billing.hpp"

namespace vorak::records {

const json::RecordDescription<RegisterRequest>& describe_record(std::type_identity<RegisterRequest>) {
    // A function-local static is initialised once, even when several threads make the first call,
    // and callers may keep the reference. The quoted names are the keys clients send, so renaming
    // one changes the request format, while renaming a field does not.
    static const json::RecordDescription<RegisterRequest> description{"RegisterRequest", {
        json::member("email", &RegisterRequest::email),
        json::member("name", &RegisterRequest::name),
    }};
    return description;
}

const json::RecordDescription<CreateKeyRequest>& describe_record(std::type_identity<CreateKeyRequest>) {
    // No default is passed for label, unlike model in PredictionRequest.
    static const json::RecordDescription<CreateKeyRequest> description{"CreateKeyRequest", {
        json::member("label", &CreateKeyRequest::label),
    }};
    return description;
}

const json::RecordDescription<CheckoutRequest>& describe_record(std::type_identity<CheckoutRequest>) {
    // The URLs are optional fields, so the handler can tell an absent one from an empty text.
    static const json::RecordDescription<CheckoutRequest> description{"CheckoutRequest", {
        json::member("tier", &CheckoutRequest::tier),
        json::member("success_url", &CheckoutRequest::success_url),
        json::member("cancel_url", &CheckoutRequest::cancel_url),
    }};
    return description;
}

const json::RecordDescription<WebhookEvent>& describe_record(std::type_identity<WebhookEvent>) {
    // The payload stays a JSON tree, so its shape is not checked by this description and code
    // using it must test the types.
    static const json::RecordDescription<WebhookEvent> description{"WebhookEvent", {
        json::member("event_type", &WebhookEvent::event_type),
        json::member("data", &WebhookEvent::data),
    }};
    return description;
}

}  // namespace vorak::records
