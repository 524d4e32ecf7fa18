// The names the game_theory module accepts, each with its implementation.
#include "models/game_theory/game_theory_models.hpp"
#include "models/runtime/registry.hpp"

// Maps game theory names onto a few summary models and onto refusals for games that a request
// cannot describe. dispatch passes the name and rows to dispatch_table with the constant kTable,
// which wraps kEntries. The auction, cooperative and mechanism design functions compute from the
// rows alone, while the two refusal functions also take the name asked and put it in their error
// text.
VORAK_DECLARE_MODULE(game_theory)

namespace vorak::models::game_theory {

namespace {

// Many names are coarser than they look, because the function never learns which of its aliases
// was asked. dutch, all_pay and second_price all give the same auction summary: with the default
// three bidders at 100, a first-price bid of 2/3 * 300 / 3 = 66.67 and revenue of 100. Likewise
// core, nucleolus and matching all give the equal split, 100 / 3 = 33.33 by default. The refusals
// differ by alias, since nash and bne each appear by name in their own error.
constexpr ModelEntry kEntries[] = {
    {"dutch", auction},
    {"all_pay", auction},
    {"auction", auction},
    {"english", auction},
    {"first_price", auction},
    {"second_price", auction},
    {"dutch_auction", auction},
    {"auction_models", auction},
    {"all_pay_auction", auction},
    {"english_auction", auction},
    {"first_price_auction", auction},
    {"second_price_auction", auction},
    {"all_pay_auction_models", auction},
    {"core", cooperative_game},
    {"shapley", cooperative_game},
    {"matching", cooperative_game},
    {"nucleolus", cooperative_game},
    {"core_model", cooperative_game},
    {"least_core", cooperative_game},
    {"cooperative", cooperative_game},
    {"shapley_value", cooperative_game},
    {"matching_models", cooperative_game},
    {"cooperative_game", cooperative_game},
    {"shapley_value_models", cooperative_game},
    {"cooperative_game_models", cooperative_game},
    {"screening", mechanism_design},
    {"signaling", mechanism_design},
    {"bargaining", mechanism_design},
    {"contract_theory", mechanism_design},
    {"principal_agent", mechanism_design},
    {"mechanism_design", mechanism_design},
    {"screening_models", mechanism_design},
    {"signaling_models", mechanism_design},
    {"bargaining_models", mechanism_design},
    {"contract_theory_models", mechanism_design},
    {"principal_agent_models", mechanism_design},
    {"mechanism_design_models", mechanism_design},
    {"bne", requires_game_definition},
    {"pbe", requires_game_definition},
    {"spe", requires_game_definition},
    {"nash", requires_game_definition},
    {"bayesian_nash", requires_game_definition},
    {"mixed_strategy", requires_game_definition},
    {"subgame_perfect", requires_game_definition},
    {"nash_equilibrium", requires_game_definition},
    {"perfect_bayesian", requires_game_definition},
    {"correlated_equilibrium", requires_game_definition},
    {"nash_equilibrium_models", requires_game_definition},
    {"bayesian_nash_equilibrium", requires_game_definition},
    {"mixed_strategy_equilibrium", requires_game_definition},
    {"subgame_perfect_equilibrium", requires_game_definition},
    {"perfect_bayesian_equilibrium", requires_game_definition},
    {"correlated_equilibrium_models", requires_game_definition},
    {"bayesian_nash_equilibrium_models", requires_game_definition},
    {"mixed_strategy_equilibrium_models", requires_game_definition},
    {"subgame_perfect_equilibrium_models", requires_game_definition},
    {"perfect_bayesian_equilibrium_models", requires_game_definition},
    {"mfg", requires_game_dynamics},
    {"dynamic_games", requires_game_dynamics},
    {"repeated_games", requires_game_dynamics},
    {"mean_field_games", requires_game_dynamics},
    {"stochastic_games", requires_game_dynamics},
    {"differential_games", requires_game_dynamics},
    {"dynamic_games_models", requires_game_dynamics},
    {"repeated_games_models", requires_game_dynamics},
    {"mean_field_games_models", requires_game_dynamics},
    {"stochastic_games_models", requires_game_dynamics},
    {"differential_games_models", requires_game_dynamics},
};

constexpr ModuleTable kTable{"game_theory", "game theory", kEntries};

}  // namespace

// kTable is local to this file, so other code reaches it through this accessor. The reference
// stays valid for the whole run because the table has static storage.
const ModuleTable& module_table() { return kTable; }

// Task and horizon play no part in the choice or the result.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::game_theory
