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
    return {heap.fordblks, static_cast<std::int64_t>(resident_bytes()) - static_cast<std::int64_t>(in_use),
            static_cast<std::int64_t>(in_use)};
}

MemoryTrimmer::MemoryTrimmer(std::chrono::milliseconds interval)
    : interval_(interval), spare_mark_(heap_figures().spare), thread_([this] { run(); }) {}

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
// resident bytes beyond the heap in use grow by the freed heap that stays
// resident, whatever the heap held when the last trim ran. A trim that gains
// nothing sets the mark where it stands, so it is not repeated until more is
// freed: until the spare bytes grow, or the heap in use falls, by what a
// trim is worth (a trim in the middle of a burst gains nothing, and what the
// burst frees as it ends would otherwise stay below the mark). After a trim
// that gains, the mark stays, since frees while it walked the arenas may
// have been passed over and are looked at again on the next round.
void MemoryTrimmer::trim_when_worth_it() {
    constexpr auto kWorth = static_cast<std::int64_t>(kTrimFreeBytes);
    const HeapFigures before = heap_figures();
    if (before.in_use + kWorth <= in_use_at_mark_) spare_mark_ = std::min(spare_mark_, before.spare - kWorth);
    spare_mark_ = std::min(spare_mark_, before.spare);
    if (before.free < kTrimFreeBytes || before.spare < spare_mark_ + kWorth) return;
    malloc_trim(0);
    const HeapFigures after = heap_figures();
    if (before.spare - after.spare < kWorth / 8) spare_mark_ = std::min(before.spare, after.spare);
    in_use_at_mark_ = after.in_use;
    std::lock_guard lock(mutex_);
    ++trims_;
}

}  // namespace vorak::http
