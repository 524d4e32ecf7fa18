#pragma once
// The `serve` command's call into the HTTP service.

#include <cstdint>

namespace vorak::cli {

class Runtime;

// Starts the runtime's workers and runs the HTTP service on them until it
// stops; answers the exit status.
int run_serve(Runtime& runtime, std::uint16_t port);

}  // namespace vorak::cli
