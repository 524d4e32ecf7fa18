/*
 * Builds plain responses and looks up request headers by a case-blind comparison that folds ASCII
 * letters only, whatever the locale.
 */
#include "http/message.hpp"

namespace vorak::http {

namespace {
char ascii_lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept {
    // The loop indexes both views by a's length, so unequal lengths must end here.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

std::optional<std::string_view> Request::header(std::string_view name) const {
    for (const auto& h : headers) {
        // The view points into the request's own header, so it must not outlive or survive a
        // change of it.
        if (equal_ignoring_ascii_case(h.name, name)) return std::string_view(h.value);
    }
    return std::nullopt;
}

Response json_text_response(std::string json_text, unsigned status) {
    return Response{status, std::string(kJsonContentType), std::move(json_text)};
}

Response text_response(unsigned status, std::string text) {
    return Response{status, std::string(kTextContentType), std::move(text)};
}

Response empty_response(unsigned status) { return Response{status, {}, {}}; }

}  // namespace vorak::http
