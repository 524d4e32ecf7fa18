#pragma once

#include <string>
#include <string_view>

namespace vorak::catalog {

// SHA-256 of `data` as 64 lower-case hexadecimal digits, the form update
// manifests give their sums in.
std::string sha256_hex(std::string_view data);

}  // namespace vorak::catalog
