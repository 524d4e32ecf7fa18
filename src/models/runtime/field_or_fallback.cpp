/*
 * Reads at most one number per row from either of two fields; rows without one are skipped, so
 * positions in the result need not match row indexes.
 */
#include "models/runtime/field_or_fallback.hpp"

#include "models/runtime/row_field.hpp"

namespace vorak::models {

Series collect_field_or_fallback(DataRows rows, std::string_view key, std::string_view fallback_key) {
    Series out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowField value(rows, i, key);
        if (!value.found()) value = RowField(rows, i, fallback_key);
        if (value.is_number()) out.push_back(value.number());
    }
    return out;
}

}  // namespace vorak::models
