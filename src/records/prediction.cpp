/*
 * Describes how a prediction request is read from JSON and builds the response text by hand. The
 * description ties each JSON key to a field and supplies the defaults, and
 * parse_prediction_request runs the generic reader with it. The response is appended to one
 * string, so the order of the calls is the order of the members.
 */
#include "records/prediction.hpp"

#include "json/number_text.hpp"
#include "json/writer.hpp"

namespace vorak::records {

std::string default_model_name() { return "multitask"; }

std::string served_model_name() { return "vorak-multitask"; }

const json::RecordDescription<PredictionRequest>& describe_record(std::type_identity<PredictionRequest>) {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. Only model and horizon are given a default here.
    static const json::RecordDescription<PredictionRequest> description{"PredictionRequest", {
        json::member("task", &PredictionRequest::task),
        json::member("model", &PredictionRequest::model, default_model_name),
        json::member("symbol", &PredictionRequest::symbol),
        json::member("data", &PredictionRequest::data),
        json::member("horizon", &PredictionRequest::horizon, std::uint32_t{1}),
    }};
    return description;
}

json::ReadResult<PredictionRequest> parse_prediction_request(std::string_view text) {
    return json::read_json_text<PredictionRequest>(text);
}

std::string write_prediction_response(const PredictionResponse& response) {
    std::string out;
    // Writes '{' while the text is still empty and ',' afterwards, so each key must be followed by
    // exactly one value before the next.
    auto key = [&out](std::string_view name) {
        out += out.empty() ? '{' : ',';
        json::append_string(out, name);
        out += ':';
    };
    key("model");
    json::append_string(out, response.model);
    key("requested_model");
    json::append_string(out, response.requested_model);
    key("task");
    json::append_string(out, response.task);
    key("symbol");
    json::append_string(out, response.symbol);
    key("output");
    // Appended as a JSON value; append_string would turn the result into quoted text.
    json::append_compact(out, response.output);
    key("rows_received");
    json::append_unsigned(out, response.rows_received);
    key("tier");
    json::append_string(out, response.tier);
    out += '}';
    return out;
}

}  // namespace vorak::records
