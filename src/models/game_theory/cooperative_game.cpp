// The equal split of a cooperative game's grand-coalition value: the Shapley
// value of symmetric players. Without a characteristic function for every
// coalition nothing finer can be computed, and the note says so.
#include "models/game_theory/game_theory_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::game_theory {

ModelResult cooperative_game(DataRows rows) {
    // The count only divides, so it needs no cap; 0 players give null.
    const std::uint64_t n = saturating_u64(param_f64(rows, "n_players", 3.0));
    const double value = param_f64(rows, "grand_coalition_value", 100.0);
    const double equal_shapley = value / static_cast<double>(n);
    return ModelOutput{{"equal_shapley", num(equal_shapley)},
                       {"grand_coalition_value", num(value)},
                       {"model", "cooperative"},
                       {"note", "Full Shapley requires characteristic function for all coalitions"}};
}

}  // namespace vorak::models::game_theory
