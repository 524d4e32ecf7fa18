#pragma once
// The command line: `vorak [serve [--port PORT] | predict OPTIONS | models | -h | --help]`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/runtime/result.hpp"

namespace vorak::cli {

class Runtime;

// Runs the command of the arguments after the program name; answers the
// exit status. Error exits end the process inside, with status 1. Only
// `serve` starts the runtime's workers.
int run_cli(Runtime& runtime, const std::vector<std::string>& args);

// The options of `predict`, with their starting values.
struct PredictOptions {
    std::string model;
    std::string task = "forecast";
    std::string symbol = "UNKNOWN";
    std::uint32_t horizon = 1;
    std::string data;
    bool stdin_request = false;
};

// Walks the arguments after "predict" (args[0] is "predict").
PredictOptions read_predict_options(const std::vector<std::string>& args);

// The port after the first "--port" anywhere in args; 8080 when there is none
// or its value does not read. A value that does not read, or a "--port"
// without one, gets a notice for the console that says which port is used
// instead (empty otherwise), so that the fallback is never silent.
struct ServePort {
    std::uint16_t port;
    std::string notice;
};
ServePort serve_port(const std::vector<std::string>& args);

// One or more decimal digits after at most one "+", within `max`; none otherwise.
std::optional<std::uint64_t> read_count(std::string_view text, std::uint64_t max);

// The rows of a --data text (a JSON array of objects); on a fault prints the
// error and ends the process with 1.
json::Rows read_data_rows(const std::string& data);

// Runs one model over the rows and prints the indented answer; on a fault
// prints the error and ends the process with 1.
void cli_predict(const std::string& model, const std::string& task, const std::string& symbol,
                 std::uint32_t horizon, models::DataRows rows);

// Reads a whole PredictionRequest from standard input and runs it through
// cli_predict; its fields replace every option.
void predict_from_stdin();

// The help and the model overview, with the catalog found as `serve` finds it.
void print_help();
void print_model_list();

}  // namespace vorak::cli
