/*
 * Reads count parameters and refuses those above a limit, either a fixed cap or one lowered to
 * suit the length of the data.
 */
#include "models/runtime/caps.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "models/runtime/readers.hpp"

namespace vorak::models {

ModelError count_cap_error(std::string_view key, std::uint64_t cap) {
    return ModelError{fmt::format("'{}' must be at most {}", key, cap)};
}

Expected<std::uint64_t> param_count(DataRows rows, std::string_view key, std::uint64_t fallback,
                                    std::uint64_t cap) {
    std::uint64_t value = param_u64(rows, key, fallback);
    // A value equal to the cap passes. The fallback goes through the same test, so a fallback
    // above the cap is refused too.
    if (value > cap) return count_cap_error(key, cap);
    return value;
}

Expected<std::uint64_t> param_count_per_point(DataRows rows, std::string_view key, std::uint64_t fallback,
                                              std::uint64_t cap, std::size_t n, std::uint64_t budget) {
    // The inner max avoids a division by zero for an empty series; the outer one still allows one
    // unit when n exceeds the budget. A budget of 6000000 and n = 100000 allow 60.
    const std::uint64_t per_point = std::max<std::uint64_t>(1, budget / std::max<std::size_t>(n, 1));
    return param_count(rows, key, fallback, std::min(cap, per_point));
}

}  // namespace vorak::models
