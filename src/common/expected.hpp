#pragma once
// A value or an error, the one result type of the whole program: models,
// the store and the catalog each name their own error type and alias this.
// No exception crosses a module boundary.

#include <string>
#include <utility>
#include <variant>

namespace vorak {

template <class T, class E>
class [[nodiscard]] Expected {
public:
    Expected(T value) : state_(std::move(value)) {}   // NOLINT: implicit by design
    Expected(E error) : state_(std::move(error)) {}   // NOLINT: implicit by design

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The error's text.
    const std::string& error() const { return std::get<1>(state_).message; }
    // The error itself, to pass it on unchanged.
    E failure() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

// Operations that answer nothing on success.
template <class E>
class [[nodiscard]] Expected<void, E> {
public:
    Expected() = default;
    Expected(E error) : error_(std::move(error)), failed_(true) {}  // NOLINT: implicit by design

    bool ok() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return ok(); }

    const std::string& error() const { return error_.message; }
    E failure() const { return error_; }

private:
    E error_{};
    bool failed_ = false;
};

}  // namespace vorak
