/*
 * Turns the argument list into one command and its exit status. run_cli looks at the first
 * argument alone to choose the command, and the option readers then walk the rest from left to
 * right. Unreadable numbers fall back to a default instead of stopping the command, whereas a
 * missing model or missing data ends the process. Without arguments the service runs on the
 * default port.
 */
#include <limits>

#include <fmt/format.h>

#include "cli/cli.hpp"
#include "cli/console.hpp"
#include "cli/serve_entry.hpp"

namespace vorak::cli {
namespace {

constexpr std::uint16_t default_port = 8080;

int predict(const std::vector<std::string>& args) {
    const PredictOptions options = read_predict_options(args);
    // Checked before --stdin is looked at, so a request on standard input needs --model too,
    // although the model named in the request is the one that runs.
    if (options.model.empty()) exit_with_error("Error: --model is required. Run 'vorak --help'");
    if (options.stdin_request) {
        predict_from_stdin();
        return 0;
    }
    if (options.data.empty()) exit_with_error("Error: --data or --stdin is required");
    const auto rows = read_data_rows(options.data);
    cli_predict(options.model, options.task, options.symbol, options.horizon, rows);
    return 0;
}

}  // namespace

std::optional<std::uint64_t> read_count(std::string_view text, std::uint64_t max) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests value * 10 + digit > max without overflowing. With max 65535, "65535" passes its
        // last digit because 6553 is not above 65530 / 10 = 6553, while "65536" stops because 6553
        // is above 65529 / 10 = 6552. max must be at least 9, or max - digit could wrap.
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

ServePort serve_port(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--port") continue;
        if (i + 1 == args.size()) {
            return {default_port, fmt::format("[warning] --port has no value: using port {}", default_port)};
        }
        if (auto port = read_count(args[i + 1], std::numeric_limits<std::uint16_t>::max())) {
            return {static_cast<std::uint16_t>(*port), {}};
        }
        return {default_port,
                fmt::format("[warning] --port value \"{}\" is not a port (a whole number from 0 to 65535): using port {}",
                            args[i + 1], default_port)};
    }
    return {default_port, {}};
}

PredictOptions read_predict_options(const std::vector<std::string>& args) {
    PredictOptions options;
    std::size_t i = 1;
    // An option's value is the next argument, whatever it holds.
    auto next = [&](std::string_view absent) {
        return i + 1 < args.size() ? args[i + 1] : std::string(absent);
    };
    // A repeated option replaces the earlier value. In `--symbol --model garch` the symbol becomes
    // "--model", and "garch" is then passed over as an unknown argument.
    while (i < args.size()) {
        const std::string& arg = args[i];
        if (arg == "--stdin") {
            options.stdin_request = true;
            i += 1;
            continue;
        }
        if (arg == "--model") {
            options.model = next("");
        } else if (arg == "--task") {
            options.task = next("forecast");
        } else if (arg == "--symbol") {
            options.symbol = next("UNKNOWN");
        } else if (arg == "--horizon") {
            // Set back first, so a value that is missing or does not read gives 1 even after an
            // earlier valid --horizon.
            options.horizon = 1;
            if (i + 1 < args.size()) {
                if (auto horizon = read_count(args[i + 1], std::numeric_limits<std::uint32_t>::max())) {
                    options.horizon = static_cast<std::uint32_t>(*horizon);
                }
            }
        } else if (arg == "--data") {
            options.data = next("");
        } else {
            i += 1;
            continue;
        }
        // Steps over the option and its value. For an option that comes last this passes the end
        // by one, which the loop's `<` allows for.
        i += 2;
    }
    return options;
}

int run_cli(Runtime& runtime, const std::vector<std::string>& args) {
    if (args.empty()) return run_serve(runtime, default_port);
    const std::string& command = args.front();
    if (command == "-h" || command == "--help") {
        print_help();
        return 0;
    }
    if (command == "models") {
        print_model_list();
        return 0;
    }
    if (command == "serve") {
        // Said before the service starts listening.
        const ServePort chosen = serve_port(args);
        if (!chosen.notice.empty()) write_error_line(chosen.notice);
        return run_serve(runtime, chosen.port);
    }
    if (command == "predict") return predict(args);
    // The error line comes before the help.
    write_error_line("Unknown command: " + command);
    print_help();
    return 1;
}

}  // namespace vorak::cli
