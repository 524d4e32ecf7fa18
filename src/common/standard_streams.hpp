#pragma once
// The process's standard output and error as C++ streams, written through
// stdio as std::cout and std::cerr are. They are made on first use, so a
// one-shot command, which writes through stdio alone, sets up no stream and
// no locale at its start.

#include <ostream>

namespace vorak {

std::ostream& standard_output();
// Flushed after every output, as std::cerr is.
std::ostream& standard_error();

}  // namespace vorak
