#pragma once
// The process's asynchronous runtime: one io_context. Its worker threads
// start only when the service does, so a one-shot command starts none.

#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace vorak::cli {

class Runtime {
public:
    Runtime();
    // Lets the workers run out of work and joins them.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Starts one worker per logical processor (once); throws
    // std::system_error when a thread cannot start, leaving none running.
    void start_workers();

    boost::asio::io_context& context() noexcept { return context_; }

private:
    void stop_workers() noexcept;

    boost::asio::io_context context_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::vector<std::thread> workers_;
};

}  // namespace vorak::cli
