#pragma once
// The service's settings, read once from the environment at start-up.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/settings.hpp"
#include "catalog/updater.hpp"

namespace vorak::server {

inline constexpr std::string_view kDefaultDbPath = "vorak.db";
inline constexpr std::string_view kDefaultCatalogPath = "models/catalog.json";

struct Settings {
    std::string db_path{kDefaultDbPath};            // VORAK_DB_PATH
    std::string catalog_path{kDefaultCatalogPath};  // VORAK_CATALOG_PATH
    // VORAK_UPDATE_SERVER (and VORAK_UPDATE_INTERVAL); none: no updater.
    std::optional<catalog::UpdateSettings> update;
    // VORAK_ADMIN_KEY_SHA256: the SHA-256 digests (lower-case hex) of the API
    // keys that may reload the catalog; none: nobody may.
    std::vector<std::string> admin_key_digests;
    billing::BillingSettings billing;  // webhook secret, checkout addresses
    // Console lines about the settings, written at start-up.
    std::vector<std::string> warnings;
};

// A variable whose value is not valid UTF-8 counts as unset; any other value
// is used as it stands (an empty one too).
std::optional<std::string> environment_text(const char* name);

// Comma-separated digests; blanks around each are dropped and so are empty
// entries; capitals are taken as the small letters the store writes.
std::vector<std::string> parse_admin_key_digests(std::string_view text);

// The start-up line when VORAK_ADMIN_EMAILS is set: the service names
// operators by key only.
inline constexpr std::string_view kAdminEmailsIgnored =
    "[warning] VORAK_ADMIN_EMAILS is no longer read and is ignored: name the operators' API keys "
    "in VORAK_ADMIN_KEY_SHA256 (comma-separated SHA-256 digests) instead";

Settings settings_from_environment();

}  // namespace vorak::server
