#pragma once
// Models of the game_theory module: an auction summary over bidder values, the
// equal split of a cooperative game, a participation check of mechanism
// design, and the refusals of the names that would need a whole game.

#include <cstdint>
#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::game_theory {

// auction.cpp
// The values of bidders 0 .. n-1: "v0", "v1", ... of the first row, 100 where
// a value is missing or not a number. Exactly n values.
Series bidder_values(DataRows rows, std::uint64_t n);
ModelResult auction(DataRows rows);

// cooperative_game.cpp
ModelResult cooperative_game(DataRows rows);

// mechanism_design.cpp
ModelResult mechanism_design(DataRows rows);

// game_refusals.cpp
ModelResult requires_game_definition(std::string_view asked, DataRows rows);
ModelResult requires_game_dynamics(std::string_view asked, DataRows rows);

}  // namespace vorak::models::game_theory
