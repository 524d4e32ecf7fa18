#pragma once
// The JSON writer: a compact form (no blank, no line break outside strings)
// and an indented form (two blanks a level, one member or element a line,
// "key": value, {} and [] for empty ones). Objects are written in their own
// order (ascending keys for nlohmann::json and for answers). Floats take the shortest text
// that reads back as the same double, whole values with ".0"; a non-finite
// float is written as null. Strings escape '"', '\' and control characters;
// every other byte is written as it is.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "json/answer.hpp"

namespace vorak::json {

std::string write_compact(const nlohmann::json& value);
std::string write_indented(const nlohmann::json& value);

std::string write_compact(const Answer& value);
std::string write_indented(const Answer& value);

void append_compact(std::string& out, const nlohmann::json& value);
void append_compact(std::string& out, const Answer& value);
// The text as a JSON string, quotes included.
void append_string(std::string& out, std::string_view text);

}  // namespace vorak::json
