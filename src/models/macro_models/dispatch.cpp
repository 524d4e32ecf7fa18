// The names the macro_models module accepts, each with its implementation.
#include "models/runtime/registry.hpp"

VORAK_DECLARE_MODULE(macro_models)

namespace vorak::models::macro_models {

namespace {

// No models yet: every name gets the not-found text.
constexpr ModuleTable kTable{"macro_models", "macro/economic models", {}};

}  // namespace

const ModuleTable& module_table() { return kTable; }

ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::macro_models
