#pragma once
// The `serve` command's call into the HTTP service.

#include <cstdint>

namespace vorak::cli {

// Runs the HTTP service on the port until it stops; answers the exit status.
int run_serve(std::uint16_t port);

}  // namespace vorak::cli
