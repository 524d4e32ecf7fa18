// The participation check of a take-it-or-leave-it offer: the principal asks
// the full value when the agent's reservation value lies below it. No
// screening menu or information rent is computed.
#include "models/game_theory/game_theory_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::game_theory {

ModelResult mechanism_design(DataRows rows) {
    const double reservation = param_f64(rows, "reservation_value", 50.0);
    const double value = param_f64(rows, "value", 100.0);
    const bool participation_constraint = value >= reservation;
    // At equality the agent is indifferent and no surplus is left to price.
    const double optimal_price = reservation < value ? value : 0.0;
    return ModelOutput{{"model", "mechanism_design"},
                       {"optimal_price", num(optimal_price)},
                       {"participation_constraint", participation_constraint}};
}

}  // namespace vorak::models::game_theory
