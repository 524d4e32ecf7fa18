#pragma once
// Buffers of request input hand their pages back to the system as they go.
// The allocator keeps freed heap resident for later use, so a burst of
// uploads refused together would otherwise leave all of their buffers in
// memory until the next trim. Internal to src/http.

#include <cstddef>
#include <memory>

namespace vorak::http::detail {

// Buffers of at least this size hand their pages back.
inline constexpr std::size_t kPagesBackFrom = 16 * 1024;

// The whole pages of `data` (of `size` bytes, about to be freed) go back to
// the system; what the allocator writes there after the free takes fresh,
// zeroed pages. Smaller buffers are left as they are.
void hand_back_pages(void* data, std::size_t size) noexcept;

// The standard allocator, handing back the pages of what it frees.
template <class T>
struct PagesBackAllocator {
    using value_type = T;

    PagesBackAllocator() noexcept = default;
    template <class U>
    PagesBackAllocator(const PagesBackAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* data, std::size_t n) noexcept {
        hand_back_pages(data, n * sizeof(T));
        std::allocator<T>().deallocate(data, n);
    }

    template <class U>
    bool operator==(const PagesBackAllocator<U>&) const noexcept { return true; }
};

}  // namespace vorak::http::detail
