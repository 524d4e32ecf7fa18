// Console lines in a burst are folded into one count a second.

#include "server/console.hpp"

#include <atomic>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/locked_stream.hpp"

namespace vorak::server {
namespace {

using namespace std::chrono_literals;
using Clock = ConsoleLines::Clock;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The count of a line "<line> (N identical line(s) folded)"; none for another line.
std::optional<long long> folded_count(const std::string& written, const std::string& line) {
    if (!written.starts_with(line + " (")) return std::nullopt;
    std::istringstream rest(written.substr(line.size() + 2));
    long long n = 0;
    std::string words;
    if (!(rest >> n) || !std::getline(rest, words)) return std::nullopt;
    if (words != (n == 1 ? " identical line folded)" : " identical lines folded)")) return std::nullopt;
    return n;
}

class FoldingTest : public ::testing::Test {
protected:
    std::ostringstream out_;
    Clock::time_point now_{};
    std::optional<ConsoleLines> console_{std::in_place, out_, [this] { return now_; }, 1s};

    void at(Clock::duration t) { now_ = Clock::time_point{} + t; }
    std::vector<std::string> written() { return lines_of(out_.str()); }
};

TEST_F(FoldingTest, ARepeatedLineIsCountedOnceASecondAndAnotherLineKeepsTheOrder) {
    struct Step {
        Clock::duration at;
        const char* line;  // none: the timer's turn
        std::vector<std::string> written_now;
    };
    const Step steps[] = {
        {0ms, "A", {"A"}},
        {100ms, "A", {}},
        {200ms, "A", {}},
        {300ms, "A", {}},
        {500ms, nullptr, {}},  // not due yet
        {1000ms, nullptr, {"A (3 identical lines folded)"}},
        {1500ms, "A", {}},  // the burst goes on
        {1600ms, "B", {"A (1 identical line folded)", "B"}},
        {2000ms, nullptr, {}},
        {2600ms, nullptr, {}},  // a second without a repeat: B's burst is over
        {3000ms, "B", {"B"}},   // so B is written again in full
        {3100ms, "B", {}},
    };
    std::size_t seen = 0;
    for (const Step& step : steps) {
        at(step.at);
        if (step.line != nullptr) {
            console_->write(step.line);
        } else {
            console_->write_due_count();
        }
        const auto all = written();
        const std::vector<std::string> now_written(all.begin() + static_cast<long>(seen), all.end());
        EXPECT_EQ(now_written, step.written_now) << "at " << step.at.count() << " " << (step.line ? step.line : "timer");
        seen = all.size();
    }
    // What is left is written when the writer goes.
    console_.reset();
    EXPECT_EQ(written().back(), "B (1 identical line folded)");
}

// The reproducer: 64,527 identical lines in 6 s while the disk is full.
TEST_F(FoldingTest, ABurstOfSixSecondsTakesALineASecond) {
    const std::string line = "[predict] Usage could not be recorded: database or disk is full";
    constexpr long long kLines = 64'527;
    const auto burst = std::chrono::duration_cast<Clock::duration>(6s);
    Clock::duration next_tick = 1s;
    for (long long i = 0; i < kLines; ++i) {
        const Clock::duration t = burst * i / kLines;
        while (t >= next_tick) {
            at(next_tick);
            console_->write_due_count();
            next_tick += 1s;
        }
        at(t);
        console_->write(line);
    }
    for (; next_tick <= 8s; next_tick += 1s) {
        at(next_tick);
        console_->write_due_count();
    }
    const auto all = written();
    ASSERT_EQ(all.size(), 7u) << out_.str().substr(0, 2000);
    EXPECT_EQ(all[0], line);
    long long folded = 0;
    for (std::size_t i = 1; i < all.size(); ++i) {
        const auto n = folded_count(all[i], line);
        ASSERT_TRUE(n) << all[i];
        EXPECT_GT(*n, 10'000);
        folded += *n;
    }
    EXPECT_EQ(folded, kLines - 1);
}

// With its own timer: many threads at once lose no line, and the count of
// a burst that has ended comes out without another line to push it.
TEST(ConsoleLines, TheTimerWritesTheLastCountOfABurst) {
    vorak::testing::LockedStream out;
    ConsoleLines console(out, 20ms);
    constexpr int kThreads = 8;
    constexpr int kEach = 2'000;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) console.write("same");
        });
    }
    for (auto& writer : writers) writer.join();

    long long total = 0;
    std::vector<std::string> all;
    for (int wait = 0; wait < 400 && total != kThreads * kEach; ++wait) {
        std::this_thread::sleep_for(5ms);
        all = lines_of(out.str());
        total = 0;
        for (const auto& written : all) total += written == "same" ? 1 : folded_count(written, "same").value_or(0);
    }
    EXPECT_EQ(total, kThreads * kEach);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0], "same");
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_TRUE(folded_count(all[i], "same")) << all[i];

    // Once the burst is over (a period without a repeat), the line is
    // written in full again; a busy machine may take a few tries.
    bool in_full = false;
    for (int attempt = 0; attempt < 50 && !in_full; ++attempt) {
        std::this_thread::sleep_for(60ms);
        console.write("same");
        in_full = lines_of(out.str()).back() == "same";
    }
    EXPECT_TRUE(in_full);
}

}  // namespace
}  // namespace vorak::server
