#pragma once
// Whole lines to a console stream that many threads write to, with bursts
// of one line folded.
//
// A line equal to the one written before it, while that one's burst is
// open, is not written but counted. A burst opens when a line is written and
// stays open while it is repeated: once a second the count is written as
//
//   [predict] Usage could not be recorded: database or disk is full (10753 identical lines folded)
//
// and a second without a repeat closes it, so the same line later on is
// written again in full. Another line writes the count due first, so the
// order of events is kept. The counts are written by a timer thread of the
// writer's own (the count of a burst that has ended still comes out, about
// a second after its last line) and, for what is left, by the destructor.
// A repeated line costs a lock and a comparison: the clock is read only when
// a line is written in full.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

namespace vorak::server {

class ConsoleLines {
public:
    using Clock = std::chrono::steady_clock;

    // With its timer thread; `period` is how long a burst's count waits.
    explicit ConsoleLines(std::ostream& out, Clock::duration period = std::chrono::seconds(1));
    // Without a timer, on the given clock: the owner calls write_due_count().
    ConsoleLines(std::ostream& out, std::function<Clock::time_point()> clock, Clock::duration period);
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;
    // Writes the count still pending.
    ~ConsoleLines();

    // Writes the line and a line end, and flushes, without mixing it with
    // another thread's line; or counts it, when it repeats the open burst's.
    void write(std::string_view line) const;

    // At the clock's time: writes the open burst's count when it is due, or
    // closes the burst when nothing was folded since the last count.
    void write_due_count() const;

private:
    // Both with the lock held.
    void write_due_count(std::unique_lock<std::mutex>& held) const;
    void write_count(std::unique_lock<std::mutex>& held) const;
    void run_timer();

    std::ostream& out_;
    const std::function<Clock::time_point()> clock_;
    const Clock::duration period_;

    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    mutable std::string last_;             // the line written last in full
    mutable std::uint64_t folded_ = 0;     // its repeats not yet counted out
    mutable bool open_ = false;            // whether repeats of last_ are folded
    mutable Clock::time_point due_{};      // when the open burst's count is due
    bool stopping_ = false;
    std::thread timer_;
};

}  // namespace vorak::server
