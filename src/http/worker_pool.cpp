#include "http/worker_pool.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorak::http {

namespace {
constexpr int kWorkerNice = 5;
}  // namespace

// A queued task, and what answers its request when it is given up.
struct Task {
    std::function<void()> run;
    std::function<void()> refuse;
};

// Shared with the threads, so that a thread left to end on its own (see the
// destructor) still has it.
struct WorkerPool::Queue {
    explicit Queue(std::size_t limit) : max_queued(limit) {}

    void work() {
        // Below the network threads: a saturated pool must not keep them
        // from answering (GET /health, accepting, reading requests).
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ready.wait(lock, [this] { return stopping || !turns.empty(); });
                if (stopping) return;
                task = next();
            }
            try {
                task();
            } catch (...) {
                // A task's escape must not take a worker with it.
            }
        }
    }

    // The oldest task of the owner whose turn it is; the owner goes to the
    // back of the turns while it has more.
    std::function<void()> next() {
        const void* owner = turns.front();
        turns.pop_front();
        auto found = owners.find(owner);
        std::function<void()> task = std::move(found->second.front().run);
        found->second.pop_front();
        shrank(found);
        if (owners.count(owner) != 0) turns.push_back(owner);
        return task;
    }

    // Room for a task of `owner` in a full queue: the newest task of an
    // owner with the most waiting, when that is more than `owner` has and
    // one more; empty when there is none to give up.
    std::function<void()> give_up_for(const void* owner) {
        const auto mine = owners.find(owner);
        const std::size_t own = mine == owners.end() ? 0 : mine->second.size();
        if (most <= own + 1) return {};
        auto heaviest = owners.find(*by_count[most].begin());
        std::function<void()> refuse = std::move(heaviest->second.back().refuse);
        heaviest->second.pop_back();
        shrank(heaviest);
        return refuse;
    }

    void add(const void* owner, Task task) {
        auto& waiting = owners[owner];
        if (waiting.empty()) turns.push_back(owner);
        waiting.push_back(std::move(task));
        ++queued;
        const std::size_t count = waiting.size();
        if (count > 1) by_count[count - 1].erase(owner);
        if (by_count.size() <= count) by_count.resize(count + 1);
        by_count[count].insert(owner);
        most = std::max(most, count);
    }

    // One task of the owner's is gone; an owner left with none is
    // forgotten (its place in the turns goes as its turn comes).
    void shrank(std::unordered_map<const void*, std::deque<Task>>::iterator found) {
        --queued;
        const std::size_t count = found->second.size();
        by_count[count + 1].erase(found->first);
        if (count != 0) {
            by_count[count].insert(found->first);
        } else {
            owners.erase(found);
        }
        while (most != 0 && by_count[most].empty()) --most;
    }

    const std::size_t max_queued;
    std::mutex mutex;
    std::condition_variable ready;
    std::unordered_map<const void*, std::deque<Task>> owners;  // each with tasks waiting, oldest first
    std::deque<const void*> turns;                              // the owners with tasks, in turn
    std::vector<std::unordered_set<const void*>> by_count;      // the owners with so many tasks waiting
    std::size_t most = 0;                                       // the most tasks an owner has waiting
    std::size_t queued = 0;
    bool stopping = false;
};

WorkerPool::WorkerPool(unsigned threads, std::size_t max_queued) : queue_(std::make_shared<Queue>(max_queued)) {
    threads = std::max(1u, threads);
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([queue = queue_] { queue->work(); });
}

void WorkerPool::shutdown() {
    std::unordered_map<const void*, std::deque<Task>> dropped;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->stopping = true;
        dropped.swap(queue_->owners);
        queue_->turns.clear();
        queue_->by_count.clear();
        queue_->most = 0;
        queue_->queued = 0;
    }
    queue_->ready.notify_all();
    // The last owner can let go inside a task (a finished request's reply
    // holding its connection); that thread is left to end on its own.
    for (auto& thread : threads_) {
        if (!thread.joinable()) continue;
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

bool WorkerPool::try_post(const void* owner, std::function<void()> run, std::function<void()> refuse) {
    std::function<void()> given_up;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        if (queue_->stopping) return false;
        if (queue_->queued >= queue_->max_queued) {
            given_up = queue_->give_up_for(owner);
            if (!given_up) return false;
        }
        queue_->add(owner, {std::move(run), std::move(refuse)});
    }
    queue_->ready.notify_one();
    if (given_up) given_up();
    return true;
}
}  // namespace vorak::http
