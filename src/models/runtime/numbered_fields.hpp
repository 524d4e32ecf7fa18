#pragma once
// Short lists given as numbered fields of the first data row (strike1 ..
// strike5, payoff1 .. payoff3): the value of each field that holds a number, in
// order of the numbers; a gap shortens the list, it never ends the read.

#include <cstddef>
#include <optional>
#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models {

// The number under prefix + (i + 1) in the first row; none when the key is
// missing, holds another JSON type, or there are no rows.
std::optional<double> indexed_field_value(DataRows rows, std::string_view prefix, std::size_t i);

// The values found for i = 0 .. count - 1, in order, gaps left out.
Series numbered_field_values(DataRows rows, std::string_view prefix, std::size_t count);

}  // namespace vorak::models
