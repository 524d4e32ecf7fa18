#pragma once

#include <string_view>

namespace vorak::server {

// The text without the characters of the Unicode White_Space property at
// either end. `text` is valid UTF-8 (request bodies are checked on reading).
std::string_view trim_white_space(std::string_view text) noexcept;

}  // namespace vorak::server
