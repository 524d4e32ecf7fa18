/*
 * Fills 16 bytes from getrandom, stamps the version and variant bits over them and prints them as
 * hex; a failed read gives a DbError.
 */
#include "db/uuid.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/random.h>

#include <fmt/format.h>

namespace vorak::db {

DbResult<std::string> random_uuid_v4() {
    std::array<unsigned char, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // A call may return fewer bytes than asked, so each pass requests only what is still
        // missing.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return DbError{fmt::format("Could not read the system's random source: {}", std::strerror(errno))};
        }
        filled += static_cast<std::size_t>(got);
    }
    // The low four bits stay random: 0xB7 becomes 0x47, so the third group starts with 4.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace vorak::db
