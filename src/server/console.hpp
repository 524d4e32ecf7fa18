#pragma once
// Whole lines to a console stream that many threads write to.

#include <mutex>
#include <ostream>
#include <string_view>

namespace vorak::server {

class ConsoleLines {
public:
    explicit ConsoleLines(std::ostream& out) : out_(out) {}

    // Writes the line and a line end, and flushes, without mixing it with
    // another thread's line.
    void write(std::string_view line) const {
        std::lock_guard<std::mutex> lock(mutex_);
        out_ << line << std::endl;
    }

private:
    std::ostream& out_;
    mutable std::mutex mutex_;
};

}  // namespace vorak::server
