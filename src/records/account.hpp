#pragma once
// Request bodies of registration (POST /auth/register) and of a new API key
// (POST /auth/key).

#include <string>
#include <type_traits>

#include "json/record.hpp"

namespace vorak::records {

struct RegisterRequest {
    std::string email;  // as sent; the handler trims it
    std::string name;
};

struct CreateKeyRequest {
    std::string label;
};

const json::RecordDescription<RegisterRequest>& describe_record(std::type_identity<RegisterRequest>);
const json::RecordDescription<CreateKeyRequest>& describe_record(std::type_identity<CreateKeyRequest>);

}  // namespace vorak::records
