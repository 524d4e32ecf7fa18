#pragma once
// Hands freed heap back to the system from a thread of its own.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vorak::http {

// Freed memory stays in the allocator's arenas of many threads (request
// bodies, connections, answers). Once kTrimFreeBytes more of it is free and
// still resident, whatever freed it, it goes back to the system. The trim
// walks every arena under its lock, so it runs on a thread of its own at the
// lowest priority, where no connection waits on it, and at most once an
// interval.
class MemoryTrimmer {
public:
    static constexpr std::chrono::milliseconds kInterval{1000};
    // Small enough that an idle server holds little more than its idle size,
    // large enough that the page faults of reusing trimmed pages stay rare.
    static constexpr std::size_t kTrimFreeBytes = 8 * 1024 * 1024;

    explicit MemoryTrimmer(std::chrono::milliseconds interval = kInterval);
    MemoryTrimmer(const MemoryTrimmer&) = delete;
    MemoryTrimmer& operator=(const MemoryTrimmer&) = delete;
    ~MemoryTrimmer();

    // How many trims have run (for the tests).
    std::size_t trims() const;

private:
    // The allocator's figures, summed over all its arenas.
    struct HeapFigures {
        std::size_t free = 0;    // bytes in free chunks, handed back or not
        std::int64_t spare = 0;  // resident bytes beyond the heap in use
        std::int64_t in_use = 0;
    };
    static HeapFigures heap_figures();

    void run();
    void trim_when_worth_it();

    std::chrono::milliseconds interval_;
    // Touched by the trimmer's thread only: the lowest spare bytes (the
    // program, stacks, and freed heap not yet handed back) since the last
    // trim that gained nothing.
    std::int64_t spare_mark_;
    // The heap in use after the last trim: once as much again as a trim is
    // worth has been freed since, the mark no longer holds.
    std::int64_t in_use_at_mark_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::size_t trims_ = 0;
    std::thread thread_;
};

}  // namespace vorak::http
