#pragma once
// The threads that run handlers (store calls and model runs), apart from
// the network threads. Its queue is bounded: a request that finds it full
// is answered 503 at once instead of waiting behind work it cannot catch up
// with.

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vorak::http {

class WorkerPool {
public:
    WorkerPool(unsigned threads, std::size_t max_queued);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool() { shutdown(); }

    // Lets the running tasks finish, drops the queued ones, joins the
    // threads; later posts are refused. Idempotent.
    void shutdown();

    // Queues the task; false (and the task dropped) when `max_queued` tasks
    // already wait or the pool has stopped.
    bool try_post(std::function<void()> task);

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
    std::vector<std::thread> threads_;
};

}  // namespace vorak::http
