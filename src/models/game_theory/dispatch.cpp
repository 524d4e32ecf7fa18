// The names the game_theory module accepts, each with its implementation.
#include "models/runtime/registry.hpp"

VORAK_DECLARE_MODULE(game_theory)

namespace vorak::models::game_theory {

namespace {

// No models yet: every name gets the not-found text.
constexpr ModuleTable kTable{"game_theory", "game theory", {}};

}  // namespace

const ModuleTable& module_table() { return kTable; }

ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::game_theory
