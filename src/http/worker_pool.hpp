#pragma once
// The threads that run handlers (store calls and model runs), apart from
// the network threads. Its queue is bounded: a request that finds it full
// is answered 503 at once instead of waiting behind work it cannot catch up
// with. Tasks are queued by their owner (a connection) and taken from the
// owners in turn, so that one connection with many requests neither keeps
// another's waiting behind all of them nor shuts it out: while the queue is
// full, the owner with the most waiting gives up its newest for a task of
// an owner with fewer.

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

    // Queues `run` for `owner`; false (and the task dropped) when the pool
    // has stopped, or when `max_queued` tasks already wait and no owner has
    // more of them waiting than `owner` and one more. A task given up for
    // it has its `refuse` called instead, from this thread.
    bool try_post(const void* owner, std::function<void()> run, std::function<void()> refuse);

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
    std::vector<std::thread> threads_;
};

}  // namespace vorak::http
