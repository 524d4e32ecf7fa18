#pragma once
// One member of one data row, whichever form the rows have (read from a
// request, or built in code): what the runtime readers ask of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "models/runtime/readers.hpp"
#include "models/runtime/result.hpp"

namespace vorak::models {

// The member `key` of one row, of either form of the rows; absent when the
// row is no object or lacks the key.
class RowField {
public:
    RowField(DataRows rows, std::size_t i, std::string_view key) {
        if (const DataRow* row = rows.built_row(i)) {
            if (!row->is_object()) return;
            auto found = row->find(key);
            if (found != row->end()) built_ = &*found;
        } else {
            read_ = rows.read_row(i).find(key);
        }
    }

    bool found() const noexcept { return built_ != nullptr || read_.found(); }
    bool is_number() const noexcept { return built_ != nullptr ? built_->is_number() : read_.is_number(); }
    double number() const { return built_ != nullptr ? built_->get<double>() : read_.number(); }
    bool is_string() const noexcept { return built_ != nullptr ? built_->is_string() : read_.is_string(); }
    std::string text() const {
        return built_ != nullptr ? built_->get<std::string>() : std::string(read_.text());
    }
    bool is_boolean() const noexcept { return built_ != nullptr ? built_->is_boolean() : read_.is_boolean(); }
    bool flag() const { return built_ != nullptr ? built_->get<bool>() : read_.boolean(); }
    bool is_array() const noexcept { return built_ != nullptr ? built_->is_array() : read_.is_array(); }
    // A non-negative integer. One built in code (not parsed) is held as the
    // signed kind; it is the same JSON value, so it counts too.
    std::optional<std::uint64_t> count() const {
        if (built_ != nullptr) {
            if (built_->is_number_unsigned()) return built_->get<std::uint64_t>();
            if (built_->is_number_integer() && built_->get<std::int64_t>() >= 0) {
                return static_cast<std::uint64_t>(built_->get<std::int64_t>());
            }
            return std::nullopt;
        }
        if (read_.is_number_unsigned()) return read_.unsigned_value();
        if (read_.is_number_integer() && read_.signed_value() >= 0) {
            return static_cast<std::uint64_t>(read_.signed_value());
        }
        return std::nullopt;
    }
    // The numbers of an array.
    Series array_numbers() const {
        if (built_ != nullptr) return collect_array_numbers(*built_);
        Series out;
        if (!read_.is_array()) return out;
        for (std::size_t i = 0; i < read_.size(); ++i) {
            const json::Rows::Value value = read_.element(i);
            if (value.is_number()) out.push_back(value.number());
        }
        return out;
    }

private:
    const nlohmann::json* built_ = nullptr;
    json::Rows::Value read_;
};

}  // namespace vorak::models
