#pragma once
// The process's asynchronous runtime: one io_context, run by one worker
// thread per logical processor until the process ends.

#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace vorak::cli {

class Runtime {
public:
    // Starts the workers; throws std::system_error when a thread cannot start.
    Runtime();
    // Lets the workers run out of work and joins them.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    boost::asio::io_context& context() noexcept { return context_; }

private:
    boost::asio::io_context context_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::vector<std::thread> workers_;
};

// The runtime that main built; the service's start-up runs on it.
boost::asio::io_context& runtime_context();

}  // namespace vorak::cli
