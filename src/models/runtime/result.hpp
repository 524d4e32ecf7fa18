#pragma once
// The values that every model, dispatcher and run_model exchange.

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/expected.hpp"
#include "json/answer.hpp"
#include "json/rows.hpp"

namespace vorak::models {

// One data row built in code: a JSON object.
using DataRow = nlohmann::json;

// The request's rows, owned by the caller; models only read them, through the
// readers (readers.hpp). They are either rows as read from a request
// (json::Rows) or rows built in code.
class DataRows {
public:
    DataRows() = default;
    DataRows(std::span<const DataRow> rows) noexcept : built_(rows.data()), size_(rows.size()) {}  // NOLINT
    DataRows(const std::vector<DataRow>& rows) noexcept : built_(rows.data()), size_(rows.size()) {}  // NOLINT
    DataRows(const json::Rows& rows) noexcept : read_(&rows), size_(rows.size()) {}  // NOLINT

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    // The rows from `offset` on, at most `count` of them.
    DataRows subspan(std::size_t offset, std::size_t count = std::dynamic_extent) const noexcept {
        DataRows out = *this;
        offset = offset < size_ ? offset : size_;
        out.first_ += offset;
        out.size_ = count < size_ - offset ? count : size_ - offset;
        return out;
    }

    // Row `i` as built, or null when the rows were read.
    const DataRow* built_row(std::size_t i) const noexcept { return built_ != nullptr ? built_ + first_ + i : nullptr; }
    // Row `i` as read (when built_row is null).
    json::Rows::Value read_row(std::size_t i) const noexcept { return (*read_)[first_ + i]; }

private:
    const DataRow* built_ = nullptr;
    const json::Rows* read_ = nullptr;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

// A series of numbers read from the rows or computed from them.
using Series = std::vector<double>;

// A model's answer on success: a JSON value (in practice an object), built
// with nlohmann::json's syntax at the cost of one allocation per object or
// array (json/answer.hpp).
using ModelOutput = json::Answer;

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
inline ModelOutput num(double value) {
    if (!std::isfinite(value)) return ModelOutput(nullptr);
    return ModelOutput(value);
}

// A JSON array of floats, each through num().
inline ModelOutput num_array(std::span<const double> values) {
    ModelOutput out = ModelOutput::array();
    for (double v : values) out.push_back(num(v));
    return out;
}

}  // namespace vorak::models
