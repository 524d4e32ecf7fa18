/*
 * Subtracts a benchmark from a portfolio value by value, so lists of 5 and 3 values give 3
 * differences and an empty list gives none.
 */
#include "models/runtime/active_returns.hpp"

#include <algorithm>

namespace vorak::models {

Series active_returns(std::span<const double> portfolio, std::span<const double> benchmark) {
    const std::size_t m = std::min(portfolio.size(), benchmark.size());
    Series out;
    out.reserve(m);
    for (std::size_t i = 0; i < m; ++i) out.push_back(portfolio[i] - benchmark[i]);
    return out;
}

}  // namespace vorak::models
