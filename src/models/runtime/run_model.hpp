#pragma once
// The one entry from the rest of the system into the models.

#include <cstdint>
#include <span>
#include <string_view>

#include "common/ascii.hpp"
#include "models/runtime/registry.hpp"

namespace vorak::models {

// Lower-cases the ASCII letters of `model` and offers it to the modules in
// chain order. The first success wins (its object gets "task"); when every
// module that accepts the name fails, the error of the last of them answers;
// a name no module accepts gets the not-found text of the last module.
ModelResult run_model(std::string_view model, std::string_view task, DataRows rows, std::uint32_t horizon);

// Builds the index of all names now rather than on the second name asked
// for; the service calls it at start.
void prepare_model_index();

// How run_model_on finds a name: by walking the tables, or through an index
// of all names built first. Both give the same answers.
enum class NameLookup { scan, index };

// The same walk over a chain of the caller's choosing (tests use small
// tables of their own).
ModelResult run_model_on(std::span<const ModuleTable* const> chain, std::string_view model,
                         std::string_view task, DataRows rows, NameLookup lookup = NameLookup::scan);

using ::vorak::ascii_lower;

}  // namespace vorak::models
