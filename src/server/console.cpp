/*
 * Folds repeated lines under one mutex shared by the writing threads, the timer thread and the
 * destructor. A line written in full sets the due time, and the timer then either writes the count
 * and moves that time on, or closes the burst. The private functions expect the lock to be held
 * already, as the mutex is not recursive.
 */
#include "server/console.hpp"

#include <utility>

#include <fmt/format.h>

namespace vorak::server {

ConsoleLines::ConsoleLines(std::ostream& out, Clock::duration period)
    : out_(out), clock_(&Clock::now), period_(period) {
    timer_ = std::thread([this] { run_timer(); });
}

ConsoleLines::ConsoleLines(std::ostream& out, std::function<Clock::time_point()> clock, Clock::duration period)
    : out_(out), clock_(std::move(clock)), period_(period) {}

ConsoleLines::~ConsoleLines() {
    std::unique_lock<std::mutex> held(mutex_);
    stopping_ = true;
    wake_.notify_one();
    if (folded_ > 0) write_count(held);
    // Released before the join: the timer thread must take the mutex again to leave its wait, so
    // joining with it held would deadlock.
    held.unlock();
    if (timer_.joinable()) timer_.join();
}

void ConsoleLines::write(std::string_view line) const {
    std::unique_lock<std::mutex> held(mutex_);
    // A repeat leaves due_ alone, so a steady stream of repeats cannot postpone its own count.
    if (open_ && line == last_) {
        ++folded_;
        return;
    }
    if (folded_ > 0) write_count(held);
    out_ << line << std::endl;
    last_.assign(line);
    due_ = clock_() + period_;
    // The timer needs waking only from its open-ended wait. With a burst already open it wakes at
    // the older due time, reads the new one and sleeps again.
    if (!open_) {
        open_ = true;
        wake_.notify_one();
    }
}

void ConsoleLines::write_due_count() const {
    std::unique_lock<std::mutex> held(mutex_);
    write_due_count(held);
}

void ConsoleLines::write_due_count(std::unique_lock<std::mutex>& held) const {
    if (!open_) return;
    const auto now = clock_();
    if (now < due_) return;
    // With a period of one second, a line at 0 s repeated at 0.5 s gives a count at 1 s and,
    // without more repeats, closes at 2 s.
    if (folded_ == 0) {
        open_ = false;
        return;
    }
    write_count(held);
    due_ = now + period_;
}

void ConsoleLines::write_count(std::unique_lock<std::mutex>&) const {
    out_ << fmt::format("{} ({} identical line{} folded)", last_, folded_, folded_ == 1 ? "" : "s") << std::endl;
    folded_ = 0;
}

void ConsoleLines::run_timer() {
    std::unique_lock<std::mutex> held(mutex_);
    while (!stopping_) {
        if (!open_) {
            wake_.wait(held);
        } else if (const auto due = due_; clock_() < due) {
            // Waits on a copy, because due_ can change while the wait has released the lock.
            wake_.wait_until(held, due);
        } else {
            write_due_count(held);
        }
    }
}

}  // namespace vorak::server
