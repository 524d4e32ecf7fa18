#include "common/standard_streams.hpp"

#include <cstdio>
#include <streambuf>

namespace vorak {
namespace {

// Unbuffered on the C++ side: every output goes straight to the stdio stream,
// which keeps the order of C++ and stdio writes alike.
class StdioBuffer : public std::streambuf {
public:
    explicit StdioBuffer(std::FILE* file) noexcept : file_(file) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        return static_cast<std::streamsize>(std::fwrite(data, 1, static_cast<std::size_t>(size), file_));
    }
    int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

private:
    std::FILE* file_;
};

// Never destroyed, as std::cout is not: a thread may still write at exit.
struct StandardStream {
    StandardStream(std::FILE* file, std::ios::fmtflags flags) : buffer(file), stream(&buffer) { stream.setf(flags); }
    StdioBuffer buffer;
    std::ostream stream;
};

}  // namespace

std::ostream& standard_output() {
    static auto* const standard = new StandardStream(stdout, {});
    return standard->stream;
}

std::ostream& standard_error() {
    static auto* const standard = new StandardStream(stderr, std::ios::unitbuf);
    return standard->stream;
}

}  // namespace vorak
