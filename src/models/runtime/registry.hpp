#pragma once
// A model module is data: its name, its area text and a table of
// {accepted name, implementation}. Aliases point at the same implementation.

#include <cstdint>
#include <span>
#include <string_view>

#include "models/runtime/fixed_answers.hpp"
#include "models/runtime/result.hpp"

namespace vorak::models {

// An implementation that reads only the rows.
using ModelFn = ModelResult (*)(DataRows rows);
// An implementation whose answer writes the name it was asked for.
using NamedModelFn = ModelResult (*)(std::string_view asked, DataRows rows);

// One accepted name and what answers it: a model function, a model function
// that also receives the name as asked, or a fixed answer. Names are looked up
// exactly after lower-casing, so the entry's name is the name as asked.
class ModelEntry {
public:
    constexpr ModelEntry(std::string_view name, ModelFn run) : name_(name), run_(run) {}
    constexpr ModelEntry(std::string_view name, NamedModelFn run) : name_(name), run_named_(run) {}
    constexpr ModelEntry(std::string_view name, const FixedAnswer& answer) : name_(name), fixed_(&answer) {}

    constexpr std::string_view name() const { return name_; }
    // True when the answer is bound to the name as asked.
    constexpr bool answers_with_name() const {
        return run_named_ != nullptr || (fixed_ != nullptr && fixed_->names_asked());
    }

    ModelResult run(DataRows rows) const {
        if (run_) return run_(rows);
        if (run_named_) return run_named_(name_, rows);
        return fixed_answer(*fixed_, name_);
    }

private:
    std::string_view name_;
    ModelFn run_ = nullptr;
    NamedModelFn run_named_ = nullptr;
    const FixedAnswer* fixed_ = nullptr;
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

// Declares the two functions every module folder defines by hand in its
// dispatch.cpp: module_table(), its table, and dispatch(), the module's
// dispatcher, which looks the (lower-cased) name up in that table with
// dispatch_table. The task and the horizon are taken for the dispatcher form
// that run_model offers; no table model reads them.
// Every run asks all 51 modules for their tables: the linker keeps those
// functions side by side with the rest of the start-up code, so a one-shot
// command touches one page of them instead of one page per module.
#define VORAK_DECLARE_MODULE(mod)                                                        \
    namespace vorak::models::mod {                                                       \
    [[gnu::section(".text.startup.vorak_module_table")]]                                 \
    const ::vorak::models::ModuleTable& module_table();                                  \
    ::vorak::models::ModelResult dispatch(std::string_view model, std::string_view task, \
                                          ::vorak::models::DataRows rows, std::uint32_t horizon); \
    }
