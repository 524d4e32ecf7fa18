/*
 * Decides from the content type and the body_too_large flag whether a request's body may be read
 * as JSON, and builds the refusals. The content type loses its parameters, then both halves must
 * be tokens before they are compared. The body's bytes are not looked at here.
 */
#include "http/body.hpp"

#include <string>

namespace vorak::http {

namespace {

bool is_token_char(char c) noexcept {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    switch (c) {
        case '!': case '#': case '$': case '%': case '&': case '\'': case '*':
        case '+': case '-': case '.': case '^': case '_': case '`': case '|': case '~':
            return true;
        default:
            return false;
    }
}

bool is_token(std::string_view text) noexcept {
    if (text.empty()) return false;
    for (char c : text) {
        if (!is_token_char(c)) return false;
    }
    return true;
}

std::string_view trim_blanks(std::string_view text) noexcept {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool is_json_content_type(std::string_view content_type) noexcept {
    // Without a ';' find gives npos and substr keeps the whole text; "application/json ;
    // charset=utf-8" leaves "application/json".
    std::string_view media = trim_blanks(content_type.substr(0, content_type.find(';')));
    const auto slash = media.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view type = media.substr(0, slash);
    const std::string_view subtype = media.substr(slash + 1);
    if (!is_token(type) || !is_token(subtype)) return false;
    if (!equal_ignoring_ascii_case(type, "application")) return false;
    if (equal_ignoring_ascii_case(subtype, "json")) return true;
    // Only the part after the last plus counts: "a+b+json" passes, "json+xml" does not.
    const auto plus = subtype.rfind('+');
    return plus != std::string_view::npos && equal_ignoring_ascii_case(subtype.substr(plus + 1), "json");
}

Response unsupported_media_type() {
    return text_response(415, "Expected request with `Content-Type: application/json`");
}

Response payload_too_large() {
    return text_response(413, "Failed to buffer the request body: length limit exceeded");
}

std::optional<Response> refuse_body(const Request& request) {
    const auto content_type = request.header("content-type");
    if (!content_type || !is_json_content_type(*content_type)) return unsupported_media_type();
    // An HTTP/1.1 body over the limit was dropped and arrives empty, so without this check it
    // would be taken for an empty one.
    if (request.body_too_large) return payload_too_large();
    return std::nullopt;
}

}  // namespace vorak::http
