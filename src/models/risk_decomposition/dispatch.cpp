// The names the risk_decomposition module accepts, each with its implementation.
#include "models/runtime/registry.hpp"

VORAK_DECLARE_MODULE(risk_decomposition)

namespace vorak::models::risk_decomposition {

namespace {

// No models yet: every name gets the not-found text.
constexpr ModuleTable kTable{"risk_decomposition", "portfolio risk decomposition", {}};

}  // namespace

const ModuleTable& module_table() { return kTable; }

ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::risk_decomposition
