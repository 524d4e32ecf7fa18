#pragma once
// What every store operation answers: a value or one error text.

#include <string>
#include <utility>
#include <variant>

namespace vorak::db {

// The failure of a store operation. Callers use only the text: SQLite's own
// message for the connection, or one of the store's fixed texts.
struct DbError {
    std::string message;
};

template <class T>
class [[nodiscard]] DbResult {
public:
    DbResult(T value) : state_(std::move(value)) {}           // NOLINT: implicit by design
    DbResult(DbError error) : state_(std::move(error)) {}     // NOLINT: implicit by design

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const std::string& error() const { return std::get<1>(state_).message; }
    DbError failure() const { return std::get<1>(state_); }

private:
    std::variant<T, DbError> state_;
};

// Operations that answer nothing on success.
template <>
class [[nodiscard]] DbResult<void> {
public:
    DbResult() = default;
    DbResult(DbError error) : error_(std::move(error.message)), failed_(true) {}  // NOLINT

    bool ok() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return ok(); }

    const std::string& error() const { return error_; }
    DbError failure() const { return DbError{error_}; }

private:
    std::string error_;
    bool failed_ = false;
};

}  // namespace vorak::db
