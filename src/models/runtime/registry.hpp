#pragma once
// A model module is data: its name, its area text and a table of
// {accepted name, implementation}. Aliases point at the same implementation.

#include <cstdint>
#include <span>
#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models {

using ModelFn = ModelResult (*)(DataRows rows);

struct ModelEntry {
    std::string_view name;
    ModelFn run;
};

struct ModuleTable {
    std::string_view module;
    std::string_view area;
    std::span<const ModelEntry> entries;
};

// Looks `model` up in one module's table; answers the module's not-found
// text "model '{}' not found in <area>" for any name the table lacks.
ModelResult dispatch_table(const ModuleTable& table, std::string_view model, DataRows rows);

// The not-found text of one module.
ModelError not_found_error(const ModuleTable& table, std::string_view model);

// The 51 module tables in chain order.
std::span<const ModuleTable* const> module_chain();

}  // namespace vorak::models

// Declares the table and dispatcher of one module. Each module folder holds a
// dispatch.cpp that defines module_table(); dispatch() is generated from it.
#define VORAK_DECLARE_MODULE(mod)                                                        \
    namespace vorak::models::mod {                                                       \
    const ::vorak::models::ModuleTable& module_table();                                  \
    ::vorak::models::ModelResult dispatch(std::string_view model, std::string_view task, \
                                          ::vorak::models::DataRows rows, std::uint32_t horizon); \
    }
