#pragma once
// The help and the model overview, with what the loaded catalog adds to them.

#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog.hpp"
#include "catalog/result.hpp"

namespace vorak::cli {

// The catalog as `serve` finds it: the file named by VORAK_CATALOG_PATH
// (default models/catalog.json), then models/catalog.json. Prints nothing.
catalog::Result<catalog::Catalog> load_console_catalog();

// The help; its tier lines are the catalog's tier descriptions, or the
// limits that the tier check enforces when there is no catalog.
std::string help_text(const catalog::Catalog* catalog);

// The free-tier names that some module answers, then what the other tiers
// add: every family of the catalog with its names, and the names that only
// Enterprise may run.
// Without a catalog, one line saying why in their place.
std::string model_list_text(const catalog::Result<catalog::Catalog>& catalog);

// Appends the names to `line`, separated by ", " and wrapped at 100 columns;
// continuation lines begin with four blanks. A name never splits.
void append_wrapped_names(std::string& out, std::string line, const std::vector<std::string>& names);

}  // namespace vorak::cli
