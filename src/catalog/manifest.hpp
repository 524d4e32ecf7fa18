#pragma once
// The update server's answer to GET {server}/update/manifest.

#include <optional>
#include <string>
#include <string_view>

#include "catalog/result.hpp"

namespace vorak::catalog {

struct UpdateManifest {
    std::string catalog_version;
    std::string catalog_url;
    std::string catalog_sha256;
    std::optional<std::string> engine_version;  // read, not used
    std::optional<std::string> engine_url;
    std::optional<std::string> engine_sha256;
    std::optional<std::string> changelog;
    bool force_update = false;
};

// Reads a manifest by the catalog file's record rules. The error is the JSON
// reader's description, which the updater does not show.
Result<UpdateManifest> parse_manifest(std::string_view text);

}  // namespace vorak::catalog
