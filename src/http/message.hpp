#pragma once
// What a handler sees of a request and what it gives back, the same for
// HTTP/1.1 and HTTP/2.

#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace vorak::http {

inline constexpr std::string_view kJsonContentType = "application/json";
inline constexpr std::string_view kTextContentType = "text/plain; charset=utf-8";

struct Header {
    std::string name;
    std::string value;
};

// Typed values that travel with one request through the layers (the caller
// found by the key check, for instance). One value per type.
class Extensions {
public:
    template <class T>
    void insert(T value) {
        items_[std::type_index(typeid(T))] = std::move(value);
    }
    template <class T>
    const T* get() const {
        auto found = items_.find(std::type_index(typeid(T)));
        return found == items_.end() ? nullptr : std::any_cast<T>(&found->second);
    }

private:
    std::map<std::type_index, std::any> items_;
};

struct Request {
    std::string method;
    std::string path;              // the target without its query
    std::vector<Header> headers;   // in arrival order, names as sent
    std::string body;              // empty when body_too_large
    bool body_too_large = false;   // longer than kMaxBodyBytes: the bytes were dropped
    Extensions extensions;

    // The first value of the header, names compared without regard to case.
    std::optional<std::string_view> header(std::string_view name) const;
};

struct Response {
    unsigned status = 200;
    std::string content_type;  // empty: no Content-Type header
    std::string body;
};

// 200 (or `status`) with a body that is already compact JSON text.
Response json_text_response(std::string json_text, unsigned status = 200);
// A handler's error: the message alone, as plain text.
Response text_response(unsigned status, std::string text);
// 404 and 405 of the router: no body, no content type.
Response empty_response(unsigned status);

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept;

}  // namespace vorak::http
