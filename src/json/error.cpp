/*
 * Renders a read failure as text: the path to the faulty member, when it has something to show,
 * then the message and its position.
 */
#include "json/error.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace vorak::json {

std::string JsonReadError::path_text() const {
    // Also true for an empty path, so text() leaves out the prefix in both cases.
    const bool only_unknown = std::all_of(path.begin(), path.end(), [](const PathSegment& s) {
        return s.kind == PathSegment::Kind::unknown_key;
    });
    if (only_unknown) return {};
    std::string out;
    bool first = true;
    for (const auto& segment : path) {
        if (segment.kind == PathSegment::Kind::element) {
            out += fmt::format("[{}]", segment.index);
        } else {
            // Dots go only before names: element 2 then member "close" gives "[2].close", and an
            // unknown key shows as "?".
            if (!first) out += '.';
            out += segment.kind == PathSegment::Kind::member ? segment.key : std::string("?");
        }
        first = false;
    }
    return out;
}

std::string JsonReadError::text() const {
    std::string shown = path_text();
    if (shown.empty()) return fmt::format("{} at line {} column {}", message, line, column);
    return fmt::format("{}: {} at line {} column {}", shown, message, line, column);
}

}  // namespace vorak::json
