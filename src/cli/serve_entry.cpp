#include "cli/serve_entry.hpp"

#include <iostream>

namespace vorak::cli {

int run_serve(std::uint16_t port) {
    std::cerr << "The HTTP service is not built yet (port " << port << ")\n";
    return 1;
}

}  // namespace vorak::cli
