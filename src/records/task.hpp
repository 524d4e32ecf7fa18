#pragma once
// The task of a prediction: one of four variants, read from a string
// ("forecast") or from an object with that one key and null ({"forecast":null}).

#include <string_view>

#include "json/values.hpp"

namespace vorak::records {

enum class Task { forecast, signal, portfolio, text };

// "forecast", "signal", "portfolio" or "text".
std::string_view task_text(Task task);

}  // namespace vorak::records

namespace vorak::json {

template <>
struct ValueReader<records::Task> {
    static void read(Reader& reader, records::Task& out);
};

}  // namespace vorak::json
