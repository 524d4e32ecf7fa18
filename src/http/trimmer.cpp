#include "http/trimmer.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "http/memory.hpp"

namespace vorak::http {

MemoryTrimmer::HeapFigures MemoryTrimmer::heap_figures() {
    const struct mallinfo2 heap = mallinfo2();
    const std::size_t in_use = heap.uordblks + heap.hblkhd;
    // In use but never touched (a reserved buffer) is not resident, so the
    // difference may fall below zero.
    return {heap.fordblks, static_cast<std::int64_t>(resident_bytes()) - static_cast<std::int64_t>(in_use)};
}

MemoryTrimmer::MemoryTrimmer(std::chrono::milliseconds interval)
    : interval_(interval), floor_(heap_figures()), thread_([this] { run(); }) {}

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
// heap alone would ask for a trim every interval once a burst is over; and
// the resident bytes beyond the heap in use also grow as reserved buffers
// are first written. A trim is worth it when both have grown since their
// lowest point: heap was freed, and it stayed resident, whatever the heap
// held when the last trim ran. A trim that gains nothing sets both floors
// where they stand, so it is not repeated until more is freed; after a trim
// that gains, the floors stay, since frees while the trim walked the arenas
// may have been passed over and are looked at again on the next round.
void MemoryTrimmer::trim_when_worth_it() {
    const auto lowest = [](const HeapFigures& a, const HeapFigures& b) {
        return HeapFigures{std::min(a.free, b.free), std::min(a.spare, b.spare)};
    };
    const HeapFigures before = heap_figures();
    floor_ = lowest(floor_, before);
    constexpr auto kWorth = static_cast<std::int64_t>(kTrimFreeBytes);
    if (before.free < floor_.free + kTrimFreeBytes || before.spare < floor_.spare + kWorth) return;
    malloc_trim(0);
    const HeapFigures after = heap_figures();
    if (before.spare - after.spare < kWorth / 8) floor_ = lowest(before, after);
    std::lock_guard lock(mutex_);
    ++trims_;
}

}  // namespace vorak::http
