#include "http/trimmer.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "http/memory.hpp"

namespace vorak::http {

namespace {

// The allocator's figures, summed over all its arenas.
struct HeapFigures {
    std::size_t free = 0;    // bytes in free chunks, handed back or not
    std::int64_t spare = 0;  // resident bytes beyond the heap in use
};

HeapFigures heap_figures() {
    const struct mallinfo2 heap = mallinfo2();
    const std::size_t in_use = heap.uordblks + heap.hblkhd;
    // In use but never touched (a reserved buffer) is not resident, so the
    // difference may fall below zero.
    return {heap.fordblks, static_cast<std::int64_t>(resident_bytes()) - static_cast<std::int64_t>(in_use)};
}

}  // namespace

MemoryTrimmer::MemoryTrimmer(std::chrono::milliseconds interval)
    : interval_(interval), spare_floor_(heap_figures().spare), thread_([this] { run(); }) {}

MemoryTrimmer::~MemoryTrimmer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::size_t MemoryTrimmer::trims() const {
    std::lock_guard lock(mutex_);
    return trims_;
}

void MemoryTrimmer::run() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval_, [this] { return stop_; })) {
        lock.unlock();
        trim_when_worth_it();
        lock.lock();
    }
}

// The allocator counts handed-back pages as free all the same, so the free
// heap alone would ask for a trim every interval once a burst is over. The
// resident bytes beyond the heap in use grow exactly by the freed heap that
// stays resident, whatever the heap held when the last trim ran; a trim that
// gains nothing sets the floor where it stands, so it is not repeated until
// more is freed.
void MemoryTrimmer::trim_when_worth_it() {
    const HeapFigures now = heap_figures();
    spare_floor_ = std::min(spare_floor_, now.spare);
    if (now.free < kTrimFreeBytes || now.spare < spare_floor_ + static_cast<std::int64_t>(kTrimFreeBytes)) return;
    malloc_trim(0);
    spare_floor_ = heap_figures().spare;
    std::lock_guard lock(mutex_);
    ++trims_;
}

}  // namespace vorak::http
