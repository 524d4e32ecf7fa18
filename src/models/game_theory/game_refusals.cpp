// Refusals of the equilibrium and dynamic-game names: solving them needs a
// whole game (players, strategies, payoffs or dynamics), which a request's
// rows cannot carry, so these read nothing and always fail.
#include <fmt/format.h>

#include "models/game_theory/game_theory_models.hpp"

namespace vorak::models::game_theory {

// No "payoff_matrix" or "strategies" field is read, so the text invites none.
ModelResult requires_game_definition(std::string_view asked, DataRows /*rows*/) {
    return ModelError{fmt::format(
        "model '{}' requires a game definition: players, strategies, and payoff matrices. The service does "
        "not accept game definitions.",
        asked)};
}

ModelResult requires_game_dynamics(std::string_view asked, DataRows /*rows*/) {
    return ModelError{fmt::format("model '{}' requires game dynamics specification", asked)};
}

}  // namespace vorak::models::game_theory
