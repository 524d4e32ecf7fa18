#pragma once
// JSON answers and JSON request bodies for handlers.
//
//   auto body = http::read_json_request<records::RegisterRequest>(request);
//   if (auto* refusal = std::get_if<http::Response>(&body)) return *refusal;
//   const auto& record = std::get<0>(body);
//
// read_json_request applies the body rules in their order (415, 413, then
// 400 / 422 from the record reader, or 503 when the server's budget cannot
// hold what the reading makes); parse_json_body is the last step alone,
// for a route that checks something of its own between the length and the
// reading (the webhook's signature).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "http/body.hpp"
#include "http/message.hpp"
#include "http/work_memory.hpp"
#include "json/record.hpp"
#include "json/writer.hpp"

namespace vorak::http {

// 200 (or `status`) with the value written compactly, keys as the value holds them.
inline Response json_response(const nlohmann::json& value, unsigned status = 200) {
    return json_text_response(json::write_compact(value), status);
}

template <class T>
using BodyOr = std::variant<T, Response>;

// 400 when the text is no well-formed JSON, 422 when it is JSON of the wrong
// shape; the reader's description (with its position) follows the fixed text.
inline Response body_fault(const json::JsonReadError& error) {
    if (error.category == json::ErrorCategory::syntax) {
        return text_response(400, "Failed to parse the request body as JSON: " + error.text());
    }
    return text_response(422, "Failed to deserialize the JSON body into the target type: " + error.text());
}

// In a handler's run, a reading that the server's budget cannot hold waits
// for room, or is answered 503 (work_memory.hpp).
template <class T>
BodyOr<T> parse_json_body(std::string_view body) {
    std::optional<json::ReadResult<T>> result;
    auto busy = read_within_budget(body.size(), [&](const bool* stop) {
        result.emplace(json::read_json_body<T>(body, stop));
    });
    if (busy) return std::move(*busy);
    if (!*result) return body_fault(result->error());
    return std::move(*result).value();
}

template <class T>
BodyOr<T> read_json_request(const Request& request) {
    if (auto refusal = refuse_body(request)) return std::move(*refusal);
    return parse_json_body<T>(request.body);
}

}  // namespace vorak::http
