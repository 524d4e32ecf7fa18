// The nghttp2 allocator functions that charge the connection's account.

#include "http/http2_allocator.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

#include "http/memory_account.hpp"

namespace vorak::http::detail {

void* charged_malloc(std::size_t size, void* account) {
    void* block = std::malloc(size);
    if (block == nullptr) return nullptr;
    // The usable size is charged, not the requested one, because charged_free() gets only the
    // pointer and must give back the same amount.
    if (!static_cast<MemoryAccount*>(account)->charge(malloc_usable_size(block), true)) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void charged_free(void* block, void* account) {
    if (block == nullptr) return;
    // The block's size can only be read before it is freed.
    static_cast<MemoryAccount*>(account)->release(malloc_usable_size(block));
    std::free(block);
}

void* charged_calloc(std::size_t count, std::size_t size, void* account) {
    // The product must not wrap to a small block; the zero test keeps the division defined.
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* block = charged_malloc(count * size, account);
    if (block != nullptr) std::memset(block, 0, count * size);
    return block;
}

void* charged_realloc(void* block, std::size_t size, void* account) {
    if (size == 0) {
        charged_free(block, account);
        return nullptr;
    }
    // Old and new block are both charged until the copy is done; on refusal the old one stays
    // valid and charged.
    void* larger = charged_malloc(size, account);
    if (larger == nullptr || block == nullptr) return larger;
    // When shrinking, only the new size is copied.
    std::memcpy(larger, block, std::min(size, malloc_usable_size(block)));
    charged_free(block, account);
    return larger;
}

}  // namespace vorak::http::detail
