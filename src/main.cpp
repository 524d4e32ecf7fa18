// Program entry: builds the runtime and runs the command line on it.
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "cli/runtime.hpp"

int main(int argc, char** argv) {
    std::optional<vorak::cli::Runtime> runtime;
    try {
        runtime.emplace();
    } catch (const std::exception& failure) {
        std::cerr << "Failed building the Runtime: " << failure.what() << '\n';
        return 1;
    }
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = vorak::cli::run_cli(args);
    runtime.reset();
    return status;
}
