/*
 * Runs one io_context on a set of threads. The work guard keeps idle workers inside run() until
 * stop_workers releases it, stops the context and joins them.
 */
#include "cli/runtime.hpp"

#include <algorithm>

namespace vorak::cli {

Runtime::Runtime() : work_(boost::asio::make_work_guard(context_)) {}

Runtime::~Runtime() { stop_workers(); }

void Runtime::start_workers() {
    if (!workers_.empty()) return;
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    try {
        for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { context_.run(); });
    } catch (...) {
        // Joins the threads already started, since destroying a joinable std::thread terminates
        // the process.
        stop_workers();
        throw;
    }
}

void Runtime::stop_workers() noexcept {
    work_.reset();
    context_.stop();
    for (auto& worker : workers_) worker.join();
    workers_.clear();
}

}  // namespace vorak::cli
