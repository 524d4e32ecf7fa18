#include "cli/serve_entry.hpp"

#include "cli/runtime.hpp"
#include "server/service.hpp"

namespace vorak::cli {

int run_serve(std::uint16_t port) { return server::serve(runtime_context(), port); }

}  // namespace vorak::cli
