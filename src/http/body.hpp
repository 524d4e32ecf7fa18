#pragma once
// The rules for JSON request bodies, in their order: the content type (415),
// the length (413), then the reading as the handler's record (400 for text
// that is no well-formed JSON, 422 for JSON of the wrong shape). Routes with
// a key check run these after it.

#include <optional>
#include <string_view>

#include "http/message.hpp"

namespace vorak::http {

// application/json, or application/<anything>+json, parameters allowed;
// type, subtype and suffix compared without regard to case.
bool is_json_content_type(std::string_view content_type) noexcept;

// The 415 or 413 answer, or none when the body may be read.
std::optional<Response> refuse_body(const Request& request);

Response unsupported_media_type();
Response payload_too_large();

}  // namespace vorak::http
