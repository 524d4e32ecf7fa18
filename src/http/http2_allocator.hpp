#pragma once
// The library's allocations, charged to the connection's account: a
// refusal is the library's out-of-memory, which ends the session. The
// functions of an nghttp2_mem whose user data is the MemoryAccount.
// Internal to src/http.

#include <cstddef>

namespace vorak::http::detail {

void* charged_malloc(std::size_t size, void* account);
void charged_free(void* block, void* account);
void* charged_calloc(std::size_t count, std::size_t size, void* account);
void* charged_realloc(void* block, std::size_t size, void* account);

}  // namespace vorak::http::detail
