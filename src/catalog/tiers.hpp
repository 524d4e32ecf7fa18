#pragma once
// The help's tiers-only read of the catalog (read_catalog_tiers, handle.hpp)
// checks a file of the plain form through a small window as it reads it.

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "catalog/catalog.hpp"

namespace vorak::catalog {

// The window's size: a value larger than this leaves the file to the full
// reading.
inline constexpr std::size_t kTiersWindow = 16 * 1024;

// The window reading alone: the tiers of a file in the plain form, none for
// any other file and for every fault.
std::optional<std::map<std::string, TierDef>> read_plain_catalog_tiers(const std::string& path);

}  // namespace vorak::catalog
