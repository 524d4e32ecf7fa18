#pragma once
// An output stream that threads of the code under test may write to while
// the test reads what it holds so far.

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace vorak::testing {

class LockedStream : public std::ostream {
public:
    LockedStream() : std::ostream(&buffer_) {}
    std::string str() const { return buffer_.text(); }

private:
    // Unbuffered: every character goes through the lock.
    class Buffer : public std::streambuf {
    public:
        std::string text() const {
            std::lock_guard<std::mutex> lock(mutex_);
            return text_;
        }

    protected:
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            std::lock_guard<std::mutex> lock(mutex_);
            text_.push_back(traits_type::to_char_type(c));
            return c;
        }
        std::streamsize xsputn(const char* data, std::streamsize n) override {
            std::lock_guard<std::mutex> lock(mutex_);
            text_.append(data, static_cast<std::size_t>(n));
            return n;
        }

    private:
        mutable std::mutex mutex_;
        std::string text_;
    };

    Buffer buffer_;
};

}  // namespace vorak::testing
