// Program entry: builds the runtime and runs the command line on it.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "cli/console.hpp"
#include "cli/runtime.hpp"

// Builds the runtime, runs the command line on it and returns its status. The optional lets
// construction failures be caught separately and the runtime be destroyed before main returns.
int main(int argc, char** argv) {
    vorak::cli::prepare_standard_streams();
    std::optional<vorak::cli::Runtime> runtime;
    try {
        runtime.emplace();
    } catch (const std::exception& failure) {
        vorak::cli::exit_with_error(std::string("Failed building the Runtime: ") + failure.what());
    }
    // With argc 0 nothing is skipped, so the range stays empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = vorak::cli::run_cli(*runtime, args);
    runtime.reset();
    return status;
}
