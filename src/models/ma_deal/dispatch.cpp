// The names the ma_deal module accepts, each with its implementation.
#include "models/runtime/registry.hpp"

VORAK_DECLARE_MODULE(ma_deal)

namespace vorak::models::ma_deal {

namespace {

// No models yet: every name gets the not-found text.
constexpr ModuleTable kTable{"ma_deal", "M&A/deal models", {}};

}  // namespace

const ModuleTable& module_table() { return kTable; }

ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::ma_deal
