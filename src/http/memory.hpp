#pragma once
// The process's memory as the system sees it.

#include <cstddef>

namespace vorak::http {

// The resident size in bytes (0 when the system does not tell).
std::size_t resident_bytes();

}  // namespace vorak::http
