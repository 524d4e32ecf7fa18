#pragma once
// The values that every model, dispatcher and run_model exchange.

#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/expected.hpp"

namespace vorak::models {

// One data row: a JSON object of the request's data array.
using DataRow = nlohmann::json;
// The request's rows, owned by the caller; models only read them.
using DataRows = std::span<const DataRow>;

// A series of numbers read from the rows or computed from them.
using Series = std::vector<double>;

// A model's answer on success: a JSON value (in practice an object).
using ModelOutput = nlohmann::json;

// A model's answer on failure: one human-readable text.
struct ModelError {
    std::string message;
};

// Either a value or a ModelError; no exception crosses a model boundary.
template <class T>
using Expected = ::vorak::Expected<T, ModelError>;

using ModelResult = Expected<ModelOutput>;

// Every float that enters a result goes through here: NaN and infinities
// become null so that no writer ever sees them.
inline nlohmann::json num(double value) {
    if (!std::isfinite(value)) return nlohmann::json(nullptr);
    return nlohmann::json(value);
}

// A JSON array of floats, each through num().
inline nlohmann::json num_array(std::span<const double> values) {
    nlohmann::json out = nlohmann::json::array();
    for (double v : values) out.push_back(num(v));
    return out;
}

}  // namespace vorak::models
