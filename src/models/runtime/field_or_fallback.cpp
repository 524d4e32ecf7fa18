#include "models/runtime/field_or_fallback.hpp"

namespace vorak::models {

Series collect_field_or_fallback(DataRows rows, std::string_view key, std::string_view fallback_key) {
    Series out;
    for (const DataRow& row : rows) {
        if (!row.is_object()) continue;
        auto found = row.find(key);
        if (found == row.end()) found = row.find(fallback_key);
        if (found != row.end() && found->is_number()) out.push_back(found->get<double>());
    }
    return out;
}

}  // namespace vorak::models
