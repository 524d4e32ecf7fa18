#pragma once
// ASCII case folding for names and header values: only the letters A to Z
// change; every other byte, UTF-8 included, is kept as it is.

#include <string>
#include <string_view>

namespace vorak {

inline std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace vorak
