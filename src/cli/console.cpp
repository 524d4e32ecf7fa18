/*
 * Carries the commands' text to the standard streams and turns a failed write of output into an
 * exit. One helper writes and flushes, and answers an error number that the output path prints
 * before it ends the process. Failures on standard error are dropped.
 */
#include "cli/console.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

namespace vorak::cli {
namespace {

// 0 when the whole text reached the stream, else the system's error number.
int write_all(std::FILE* stream, std::string_view text) {
    // Cleared first, so that a number left by an earlier call is not reported; EIO stands in when
    // a failure sets none.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    if (written && std::fflush(stream) == 0) return 0;
    return errno != 0 ? errno : EIO;
}

void hold_if_closed(int fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
    const int held = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // open takes the lowest free descriptor, which may be fd itself; closing it then would undo
    // the hold.
    if (held < 0 || held == fd) return;
    dup2(held, fd);
    close(held);
}

}  // namespace

void prepare_standard_streams() {
    std::signal(SIGPIPE, SIG_IGN);
    hold_if_closed(STDOUT_FILENO);
    hold_if_closed(STDERR_FILENO);
}

std::string os_error_text(int error) { return fmt::format("{} (os error {})", std::strerror(error), error); }

void write_output(std::string_view text) {
    if (const int error = write_all(stdout, text)) {
        exit_with_error("Error: cannot write output: " + os_error_text(error));
    }
}

void write_error_line(std::string_view line) {
    std::string text(line);
    text += '\n';
    (void)write_all(stderr, text);
}

void exit_with_error(std::string_view line) {
    write_error_line(line);
    // _Exit runs no destructors and no exit handlers.
    std::_Exit(1);
}

}  // namespace vorak::cli
