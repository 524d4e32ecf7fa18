#pragma once
// The request to run one model (POST /predict, and `predict --stdin`) and
// the HTTP answer of a successful prediction.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/answer.hpp"
#include "json/record.hpp"
#include "json/rows.hpp"
#include "records/task.hpp"

namespace vorak::records {

struct PredictionRequest {
    Task task = Task::forecast;
    std::string model;                  // as sent: not trimmed, not lower-cased
    std::string symbol;                 // only echoed
    json::Rows data;                    // the data rows, each an object
    std::uint32_t horizon = 1;
};

const json::RecordDescription<PredictionRequest>& describe_record(std::type_identity<PredictionRequest>);

// The model of a request that names none; no model module accepts it.
std::string default_model_name();

// A whole text (standard input) as a PredictionRequest; faults carry no path.
json::ReadResult<PredictionRequest> parse_prediction_request(std::string_view text);

struct PredictionResponse {
    std::string model;            // served_model_name()
    std::string requested_model;  // the request's model text as received
    std::string task;             // task_text of the request's task
    std::string symbol;
    json::Answer output;          // the model's result
    std::uint64_t rows_received = 0;
    std::string tier;             // the caller's tier
};

// "vorak-multitask".
std::string served_model_name();

// The compact JSON text of a response, its members in declaration order
// (not sorted, unlike every other object the system writes).
std::string write_prediction_response(const PredictionResponse& response);

}  // namespace vorak::records
