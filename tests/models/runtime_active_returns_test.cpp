/*
 * Checks that active_returns subtracts the second series from the first position by position,
 * dropping what the longer one has left over.
 */
#include <gtest/gtest.h>

#include "models/runtime/active_returns.hpp"

namespace vorak::models {

TEST(ActiveReturns, PairsByPositionUpToTheShorterSeries) {
    EXPECT_EQ(active_returns(Series{3, 5, 4}, Series{1, 2, 4}), (Series{2, 3, 0}));
    EXPECT_EQ(active_returns(Series{1, 2, 3}, Series{1, 1}), (Series{0, 1}));
    EXPECT_EQ(active_returns(Series{1}, Series{4, 5, 6}), (Series{-3}));
    EXPECT_TRUE(active_returns(Series{1, 2}, Series{}).empty());
}

}  // namespace vorak::models
