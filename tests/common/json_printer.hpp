#pragma once
// Lets GoogleTest print a JSON value in a failed assertion. Without it,
// gtest treats nlohmann::json as a container of itself and recurses until it
// runs out of memory instead of reporting the failure.

#include <ostream>

#include <nlohmann/json.hpp>

namespace nlohmann {

inline void PrintTo(const json& value, std::ostream* out) { *out << value.dump(); }

}  // namespace nlohmann
