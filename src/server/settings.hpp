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
    // VORAK_ADMIN_EMAILS: the users whose keys may reload the catalog.
    std::vector<std::string> admin_emails;
    billing::BillingSettings billing;  // webhook secret, checkout addresses
};

// A variable whose value is not valid UTF-8 counts as unset; any other value
// is used as it stands (an empty one too).
std::optional<std::string> environment_text(const char* name);

// Comma-separated e-mail addresses; blanks around each are dropped and so
// are empty entries.
std::vector<std::string> parse_admin_emails(std::string_view text);

Settings settings_from_environment();

}  // namespace vorak::server
