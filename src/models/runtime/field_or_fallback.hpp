#pragma once
// A column that some rows carry under a second name: each row's value under
// `key`, or under `fallback_key` when the row lacks `key` altogether.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models {

// Per row, in row order: the member `key` when the row holds it (whatever its
// type), else the member `fallback_key`; the value counts only when it is a
// JSON number. So a row whose `key` holds text gives nothing, even with a
// numeric `fallback_key`.
Series collect_field_or_fallback(DataRows rows, std::string_view key, std::string_view fallback_key);

}  // namespace vorak::models
