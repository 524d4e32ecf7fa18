#include "models/runtime/caps.hpp"

#include <fmt/format.h>

#include "models/runtime/readers.hpp"

namespace vorak::models {

ModelError count_cap_error(std::string_view key, std::uint64_t cap) {
    return ModelError{fmt::format("'{}' must be at most {}", key, cap)};
}

Expected<std::uint64_t> param_count(DataRows rows, std::string_view key, std::uint64_t fallback,
                                    std::uint64_t cap) {
    std::uint64_t value = param_u64(rows, key, fallback);
    if (value > cap) return count_cap_error(key, cap);
    return value;
}

}  // namespace vorak::models
