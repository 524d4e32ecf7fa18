/*
 * Gathers the environment into one `Settings` value. The defaults are in place first and only
 * variables that are set and readable replace them; the updater and billing modules read their own
 * variables.
 */
#include "server/settings.hpp"

#include <cstdlib>

#include "common/ascii.hpp"
#include "json/utf8.hpp"

namespace vorak::server {

// The value is copied out because a later change to the environment may invalidate the pointer
// `getenv` returned.
std::optional<std::string> environment_text(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !json::is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

std::vector<std::string> parse_admin_key_digests(std::string_view text) {
    std::vector<std::string> digests;
    // Each turn cuts one entry off the front, and without a comma the rest is the last entry. " AB
    // ,,cd" gives " AB ", "" and "cd", which end up as "ab" and "cd".
    while (!text.empty()) {
        const auto comma = text.find(',');
        std::string_view entry = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
        if (!entry.empty()) digests.push_back(ascii_lower(entry));
    }
    return digests;
}

Settings settings_from_environment() {
    Settings settings;
    if (auto path = environment_text("VORAK_DB_PATH")) settings.db_path = std::move(*path);
    if (auto path = environment_text("VORAK_CATALOG_PATH")) settings.catalog_path = std::move(*path);
    settings.update = catalog::update_settings_from_environment();
    if (auto digests = environment_text("VORAK_ADMIN_KEY_SHA256")) {
        settings.admin_key_digests = parse_admin_key_digests(*digests);
    }
    // Operators named by address there would be locked out without a word: say so.
    if (std::getenv("VORAK_ADMIN_EMAILS") != nullptr) settings.warnings.emplace_back(kAdminEmailsIgnored);
    settings.billing = billing::billing_settings_from_environment();
    return settings;
}

}  // namespace vorak::server
