// The names the behavioral module accepts, each with its implementation.
#include "models/runtime/registry.hpp"

VORAK_DECLARE_MODULE(behavioral)

namespace vorak::models::behavioral {

namespace {

// No models yet: every name gets the not-found text.
constexpr ModuleTable kTable{"behavioral", "behavioral finance", {}};

}  // namespace

const ModuleTable& module_table() { return kTable; }

ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::behavioral
