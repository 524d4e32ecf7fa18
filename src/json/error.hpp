#pragma once
// The failure of a JSON reading: what went wrong, where, and (for request
// bodies) in which member.

#include <cstddef>
#include <string>
#include <vector>

namespace vorak::json {

// syntax: the text is no well-formed JSON (or ends early, nests too deep, or
// holds more than the reading takes); data: well-formed JSON that does not fit.
enum class ErrorCategory { syntax, data };

// One step of the way from the record down to a fault.
struct PathSegment {
    enum class Kind { member, element, unknown_key };
    Kind kind = Kind::member;
    std::string key;         // member
    std::size_t index = 0;   // element
};

struct JsonReadError {
    ErrorCategory category = ErrorCategory::syntax;
    std::string message;
    std::size_t line = 1;
    std::size_t column = 0;
    // Outermost first; empty in text mode.
    std::vector<PathSegment> path;

    // "data[2].close"; "" when the path holds nothing but faults in keys.
    std::string path_text() const;
    // "{path}: {message} at line {line} column {column}", the path part only
    // when path_text() is not empty.
    std::string text() const;
};

}  // namespace vorak::json
