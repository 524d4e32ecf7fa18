#pragma once
// Console output whose failures are seen: a write that does not reach its
// stream (a full device, a closed pipe or descriptor) ends the command with
// status 1 instead of passing for success.

#include <string>
#include <string_view>

namespace vorak::cli {

// Run first in main. A closed pipe then fails the write (it no longer kills
// the process), and a closed standard output or error stays closed in
// effect: its descriptor is held by a read-only handle, so writes to it still
// fail and no file opened later takes its place.
void prepare_standard_streams();

// Writes the text to standard output and flushes it. On failure writes
// "Error: cannot write output: {}" to standard error and ends the process
// with status 1.
void write_output(std::string_view text);

// Writes the line and a newline to standard error; a failure is ignored,
// since nothing is left to report it on.
void write_error_line(std::string_view line);

// Writes the line and a newline to standard error and ends the process with
// status 1.
[[noreturn]] void exit_with_error(std::string_view line);

// The system's text for an error number: "No such file or directory (os error 2)".
std::string os_error_text(int error);

}  // namespace vorak::cli
