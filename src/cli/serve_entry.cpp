/*
 * Brings the service up in order: worker threads, model index, then the server. A thread that
 * cannot start ends the process before the later steps run.
 */
#include "cli/serve_entry.hpp"

#include <exception>

#include "cli/console.hpp"
#include "cli/runtime.hpp"
#include "models/runtime/run_model.hpp"
#include "server/service.hpp"

namespace vorak::cli {

int run_serve(Runtime& runtime, std::uint16_t port) {
    try {
        runtime.start_workers();
    } catch (const std::exception& failure) {
        exit_with_error(std::string("Failed building the Runtime: ") + failure.what());
    }
    models::prepare_model_index();
    return server::serve(runtime.context(), port);
}

}  // namespace vorak::cli
