#pragma once
// Reading and replacing the files of the catalog and the updater.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/result.hpp"

namespace vorak::catalog {

// What a text that is not valid UTF-8 is refused with.
inline constexpr const char* kNotUtf8Description = "stream did not contain valid UTF-8";

// The whole file as text. Fails with the operating system's description of
// the fault, or kNotUtf8Description.
Result<std::string> read_text_file(const std::filesystem::path& path);

// Replaces `target` whole with `data`: writes a temporary file in the same
// folder, flushes it to disk and renames it over `target`, so a reader or a
// crash never meets a half-written file. The folder is not created. Answers
// the operating system's description of a fault; nothing is left behind then.
std::optional<std::string> replace_file(const std::filesystem::path& target, std::string_view data);

}  // namespace vorak::catalog
