#include "http/pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vorak::http::detail {

namespace {

// What the allocator writes into a freed block when it keeps it (its links
// to other free blocks) lies in the block's first bytes; its page stays.
constexpr std::uintptr_t kAllocatorLinks = 64;

std::uintptr_t page_size() noexcept {
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

void hand_back_pages(void* data, std::size_t size) noexcept {
    if (data == nullptr || size < kPagesBackFrom) return;
    const std::uintptr_t page = page_size();
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kAllocatorLinks + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + size) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace vorak::http::detail
