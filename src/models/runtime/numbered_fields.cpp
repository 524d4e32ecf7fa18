/*
 * Builds field names from a prefix and a number and collects the numbers found under them in the
 * first row.
 */
#include "models/runtime/numbered_fields.hpp"

#include <string>

#include "models/runtime/readers.hpp"

namespace vorak::models {

std::optional<double> indexed_field_value(DataRows rows, std::string_view prefix, std::size_t i) {
    std::string key(prefix);
    // The index counts from 0 but the names from 1: prefix "w" with i = 0 reads "w1".
    key += std::to_string(i + 1);
    return first_row_number(rows, key);
}

Series numbered_field_values(DataRows rows, std::string_view prefix, std::size_t count) {
    Series values;
    for (std::size_t i = 0; i < count; ++i) {
        // With only w1 and w3 present the result has two values, and w3 sits at index 1, so an
        // index does not tell the field's number.
        if (std::optional<double> value = indexed_field_value(rows, prefix, i)) values.push_back(*value);
    }
    return values;
}

}  // namespace vorak::models
