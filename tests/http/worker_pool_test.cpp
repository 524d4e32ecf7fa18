// The worker pool's queue is shared by connections: a connection with many
// requests queued neither keeps another's waiting behind all of them nor
// shuts it out of a full queue, while connections of one request each get
// 503 once the queue is full, as before.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "http/worker_pool.hpp"

namespace vorak::http {
namespace {

using namespace std::chrono_literals;

// Holds the pool's one worker until opened.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool entered = false;

    void wait() {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void wait_entered() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

struct Log {
    std::mutex mutex;
    std::vector<std::string> entries;
    void add(std::string entry) {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return entries.size();
    }
};

TEST(WorkerPool, OwnerWithManyQueuedGivesWayToOneWithFew) {
    constexpr std::size_t kQueue = 4;
    WorkerPool pool(1, kQueue);
    Gate gate;
    Log log;
    int a = 0, b = 0;
    ASSERT_TRUE(pool.try_post(&a, [&] { gate.wait(); }, [] {}));
    gate.wait_entered();
    for (std::size_t i = 0; i < kQueue; ++i) {
        const auto name = "a" + std::to_string(i);
        ASSERT_TRUE(pool.try_post(&a, [&log, name] { log.add(name); }, [&log, name] { log.add("refused " + name); }));
    }
    // Full: a's newest is given up for b's first, which runs in its turn.
    EXPECT_TRUE(pool.try_post(&b, [&log] { log.add("b0"); }, [] {}));
    // b has one waiting and a three: a gives up one more, not two.
    EXPECT_TRUE(pool.try_post(&b, [&log] { log.add("b1"); }, [] {}));
    EXPECT_FALSE(pool.try_post(&b, [&log] { log.add("b2"); }, [] {}));
    gate.release();
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (log.size() < 6 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    pool.shutdown();
    const std::vector<std::string> expected = {"refused a3", "refused a2", "a0", "b0", "a1", "b1"};
    EXPECT_EQ(log.entries, expected);
}

TEST(WorkerPool, FullQueueOfSingleRequestsRefusesTheNextAtOnce) {
    WorkerPool pool(1, 2);
    Gate gate;
    int owners[4];
    ASSERT_TRUE(pool.try_post(&owners[0], [&] { gate.wait(); }, [] {}));
    gate.wait_entered();
    std::atomic<int> refused{0};
    EXPECT_TRUE(pool.try_post(&owners[1], [] {}, [&] { ++refused; }));
    EXPECT_TRUE(pool.try_post(&owners[2], [] {}, [&] { ++refused; }));
    EXPECT_FALSE(pool.try_post(&owners[3], [] {}, [&] { ++refused; }));
    EXPECT_EQ(refused.load(), 0);
    gate.release();
}

}  // namespace
}  // namespace vorak::http
