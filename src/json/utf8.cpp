/*
 * Validates UTF-8, finds where a piece may be cut, and encodes code points. The check steps from
 * lead byte to lead byte, and narrower second-byte ranges after some leads rule out the forbidden
 * forms. No state is kept between calls.
 */
#include "json/utf8.hpp"

#include "json/words.hpp"

namespace vorak::json {

bool is_valid_utf8(std::string_view text) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    auto continuation = [&](const unsigned char* q) { return q < end && (*q & 0xC0) == 0x80; };
    while (p < end) {
        if constexpr (words::available) {
            // Plain ASCII sixteen bytes at a time, up to the block that holds
            // the next byte above 0x7F.
            const char* q = reinterpret_cast<const char*>(p);
            // Both loads need sixteen bytes left; a high bit in either word hands the block to the
            // byte checks below.
            while (end - p >= 16 && ((words::load(q) | words::load(q + 8)) & words::high_bits) == 0) {
                p += 16;
                q += 16;
            }
            if (p == end) break;
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // 0xC0 and 0xC1 end in the final refusal, as they could only spell code points below 0x80.
        if (c >= 0xC2 && c <= 0xDF) {
            if (!continuation(p + 1)) return false;
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (p + 1 >= end) return false;
            const unsigned char c1 = p[1];
            // After 0xE0, a second byte below 0xA0 would be overlong; after 0xED, one above 0x9F
            // would be a surrogate (0xED 0xA0 0x80 is U+D800).
            const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = c == 0xED ? 0x9F : 0xBF;
            if (c1 < low || c1 > high || !continuation(p + 2)) return false;
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (p + 1 >= end) return false;
            const unsigned char c1 = p[1];
            // 0xF0 0x8F would be overlong, and 0xF4 0x90 already starts U+110000.
            const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
            if (c1 < low || c1 > high || !continuation(p + 2) || !continuation(p + 3)) return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

std::size_t whole_utf8_sequences(std::string_view text) noexcept {
    const std::size_t size = text.size();
    // For "a" 0xE2 0x82, the loop passes 0x82, then finds 0xE2 announcing 3 bytes with 2 present,
    // and returns 1.
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(text[size - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        const std::size_t announced = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return announced > back ? size - back : size;
    }
    // Empty text, or only continuation bytes at the back: nothing is cut, so the check still sees
    // them.
    return size;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace vorak::json
