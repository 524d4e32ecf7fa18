// libFuzzer target: both reading modes over values and records, the rows as
// read against the rows built from the same text, and the writer's forms read
// back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/answer.hpp"
#include "json/record.hpp"
#include "json/rows.hpp"
#include "json/utf8.hpp"
#include "json/writer.hpp"
#include "records/account.hpp"
#include "records/billing.hpp"
#include "records/prediction.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

template <class T>
void check_error(const vorak::json::ReadResult<T>& result, std::string_view input) {
    if (result.ok()) return;
    const auto& error = result.error();
    require(!error.message.empty());
    require(error.line >= 1);
    require(error.column <= input.size());
    require(!error.text().empty());
}

// A value written in either form reads back to the same compact text (and so
// the same number kinds).
void check_round_trip(const nlohmann::json& value) {
    const std::string compact = vorak::json::write_compact(value);
    const auto again = vorak::json::read_json_text<nlohmann::json>(compact);
    require(again.ok());
    require(vorak::json::write_compact(again.value()) == compact);
    const auto indented = vorak::json::read_json_text<nlohmann::json>(vorak::json::write_indented(value));
    require(indented.ok());
    require(vorak::json::write_compact(indented.value()) == compact);
    // An answer holding the same value writes the same texts.
    const vorak::json::Answer answer(value);
    require(vorak::json::write_compact(answer) == compact);
    require(vorak::json::write_indented(answer) == vorak::json::write_indented(value));
    require(answer.to_json() == value);
}

// The rows as read answer exactly as the rows built: the same fault, or the
// same values.
void check_same_rows(const vorak::json::ReadResult<std::vector<nlohmann::json>>& built,
                     const vorak::json::ReadResult<vorak::json::Rows>& read) {
    require(built.ok() == read.ok());
    if (!built.ok()) {
        require(built.error().text() == read.error().text());
        require(built.error().category == read.error().category);
        return;
    }
    require(read.value().size() == built.value().size());
    const nlohmann::json built_rows = built.value();
    const nlohmann::json read_rows = read.value().to_json();
    require(vorak::json::write_compact(read_rows) == vorak::json::write_compact(built_rows));
}

template <class R>
void read_record(std::string_view input) {
    check_error(vorak::json::read_json_text<R>(input), input);
    check_error(vorak::json::read_json_body<R>(input), input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const auto text = vorak::json::read_json_text<nlohmann::json>(input);
    check_error(text, input);
    const auto body = vorak::json::read_json_body<nlohmann::json>(input);
    check_error(body, input);
    if (text.ok()) {
        check_round_trip(text.value());
        // Valid UTF-8 that reads as a whole text reads the same as a body.
        if (vorak::json::is_valid_utf8(input)) {
            require(body.ok());
            require(vorak::json::write_compact(body.value()) == vorak::json::write_compact(text.value()));
        }
    }
    if (body.ok()) check_round_trip(body.value());

    const auto rows = vorak::json::read_json_text<std::vector<nlohmann::json>>(input);
    check_error(rows, input);
    if (rows.ok()) {
        for (const auto& row : rows.value()) require(row.is_object());
    }
    check_same_rows(rows, vorak::json::read_json_text<vorak::json::Rows>(input));
    check_same_rows(vorak::json::read_json_body<std::vector<nlohmann::json>>(input),
                    vorak::json::read_json_body<vorak::json::Rows>(input));

    read_record<vorak::records::PredictionRequest>(input);
    read_record<vorak::records::RegisterRequest>(input);
    read_record<vorak::records::CreateKeyRequest>(input);
    read_record<vorak::records::CheckoutRequest>(input);
    read_record<vorak::records::WebhookEvent>(input);

    const auto request = vorak::records::parse_prediction_request(input);
    if (request.ok()) {
        // The console writes the request's data back and reads it again.
        nlohmann::json data = request.value().data.to_json();
        const auto back = vorak::json::read_json_text<std::vector<nlohmann::json>>(vorak::json::write_compact(data));
        require(back.ok());
        require(back.value().size() == request.value().data.size());
    }
    return 0;
}
