#include "cli/runtime.hpp"

#include <algorithm>
#include <cassert>

namespace vorak::cli {
namespace {

Runtime* current = nullptr;

}  // namespace

Runtime::Runtime() : work_(boost::asio::make_work_guard(context_)) {
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    try {
        for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { context_.run(); });
    } catch (...) {
        work_.reset();
        context_.stop();
        for (auto& worker : workers_) worker.join();
        throw;
    }
    current = this;
}

Runtime::~Runtime() {
    current = nullptr;
    work_.reset();
    context_.stop();
    for (auto& worker : workers_) worker.join();
}

boost::asio::io_context& runtime_context() {
    assert(current != nullptr);
    return current->context();
}

}  // namespace vorak::cli
