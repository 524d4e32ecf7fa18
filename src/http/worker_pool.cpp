#include "http/worker_pool.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace vorak::http {

namespace {
constexpr int kWorkerNice = 5;
}  // namespace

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
                ready.wait(lock, [this] { return stopping || !tasks.empty(); });
                if (stopping) return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            try {
                task();
            } catch (...) {
                // A task's escape must not take a worker with it.
            }
        }
    }

    const std::size_t max_queued;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
};

WorkerPool::WorkerPool(unsigned threads, std::size_t max_queued) : queue_(std::make_shared<Queue>(max_queued)) {
    threads = std::max(1u, threads);
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([queue = queue_] { queue->work(); });
}

void WorkerPool::shutdown() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->stopping = true;
        dropped.swap(queue_->tasks);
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

bool WorkerPool::try_post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        if (queue_->stopping || queue_->tasks.size() >= queue_->max_queued) return false;
        queue_->tasks.push_back(std::move(task));
    }
    queue_->ready.notify_one();
    return true;
}

}  // namespace vorak::http
