// The one-shot prediction, from options or from a request on standard input.
#include <cerrno>
#include <cstdio>

#include <fmt/format.h>

#include "cli/cli.hpp"
#include "cli/console.hpp"
#include "json/record.hpp"
#include "json/rows.hpp"
#include "json/utf8.hpp"
#include "json/writer.hpp"
#include "models/runtime/run_model.hpp"
#include "records/prediction.hpp"

namespace vorak::cli {
namespace {

[[noreturn]] void exit_stdin_error(std::string_view failure) {
    exit_with_error(fmt::format("Error reading stdin: {}", failure));
}

std::string read_standard_input() {
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        text.append(buffer, got);
        // A full buffer means that more may follow, while a short read is the end or an error.
        // 70,000 bytes arrive as 65,536 and then 4,464, and only after the second read is the
        // stream's error state looked at.
        if (got == sizeof buffer) continue;
        if (std::ferror(stdin)) exit_stdin_error(os_error_text(errno));
        break;
    }
    // Checked over the whole text, since a character may be split between two buffers.
    if (!json::is_valid_utf8(text)) exit_stdin_error("stream did not contain valid UTF-8");
    return text;
}

}  // namespace

json::Rows read_data_rows(const std::string& data) {
    auto rows = json::read_json_text<json::Rows>(data);
    if (!rows) exit_with_error("Error: invalid JSON data: " + rows.error().text());
    return std::move(rows.value());
}

void cli_predict(const std::string& model, const std::string& task, const std::string& symbol,
                 std::uint32_t horizon, models::DataRows rows) {
    auto result = models::run_model(model, task, rows, horizon);
    // The process ends here on a fault, so standard output never gets a partial answer.
    if (!result) exit_with_error("Error: " + result.error());

    json::Answer answer = json::Answer::object();
    answer["model"] = records::served_model_name();
    answer["output"] = std::move(*result);
    // The "model" field holds the served name, so the name that was asked for is kept under its
    // own key.
    answer["requested_model"] = model;
    answer["rows_received"] = static_cast<std::uint64_t>(rows.size());
    answer["symbol"] = symbol;
    answer["task"] = task;
    write_output(json::write_indented(answer) + '\n');
}

void predict_from_stdin() {
    const std::string text = read_standard_input();
    auto request = records::parse_prediction_request(text);
    if (!request) exit_with_error("Error parsing JSON: " + request.error().text());
    // r refers into request, which has to live until cli_predict returns. The task goes back to
    // its text because cli_predict takes the strings that the options would give.
    const auto& r = request.value();
    cli_predict(r.model, std::string(records::task_text(r.task)), r.symbol, r.horizon, r.data);
}

}  // namespace vorak::cli
