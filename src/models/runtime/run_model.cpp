#include "models/runtime/run_model.hpp"

#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

namespace vorak::models {

ModelError not_found_error(const ModuleTable& table, std::string_view model) {
    return ModelError{fmt::format("model '{}' not found in {}", model, table.area)};
}

ModelResult dispatch_table(const ModuleTable& table, std::string_view model, DataRows rows) {
    for (const ModelEntry& entry : table.entries) {
        if (entry.name() == model) return entry.run(rows);
    }
    return not_found_error(table, model);
}

namespace {

// One index over all tables of a chain: name -> the implementations that
// accept it, in chain order. Answers are those of walking the chain.
class ChainIndex {
public:
    explicit ChainIndex(std::span<const ModuleTable* const> chain) : chain_(chain) {
        for (const ModuleTable* table : chain) {
            for (const ModelEntry& entry : table->entries) {
                auto& candidates = index_[std::string(entry.name())];
                // A table names each model once; keep the first should it not.
                if (candidates.empty() || candidates.back().table != table) {
                    candidates.push_back({table, &entry});
                }
            }
        }
    }

    ModelResult run(const std::string& model, DataRows rows) const {
        auto found = index_.find(model);
        if (found == index_.end()) {
            if (chain_.empty()) return ModelError{fmt::format("model '{}' not found", model)};
            return not_found_error(*chain_.back(), model);
        }
        // Every module that accepts the name is tried in chain order; when all
        // fail, the last one's own error is the answer (not the not-found text
        // of a module that never knew the name).
        const std::vector<Candidate>& candidates = found->second;
        ModelResult last = candidates.front().entry->run(rows);
        for (std::size_t i = 1; i < candidates.size() && !last.ok(); ++i) {
            last = candidates[i].entry->run(rows);
        }
        return last;
    }

private:
    struct Candidate {
        const ModuleTable* table;
        const ModelEntry* entry;
    };
    std::span<const ModuleTable* const> chain_;
    std::unordered_map<std::string, std::vector<Candidate>> index_;
};

ModelResult finish(ModelResult result, std::string_view task) {
    if (result.ok() && result->is_object()) (*result)["task"] = std::string(task);
    return result;
}

}  // namespace

ModelResult run_model(std::string_view model, std::string_view task, DataRows rows, std::uint32_t /*horizon*/) {
    static const ChainIndex index(module_chain());
    return finish(index.run(ascii_lower(model), rows), task);
}

ModelResult run_model_on(std::span<const ModuleTable* const> chain, std::string_view model,
                         std::string_view task, DataRows rows) {
    const ChainIndex index(chain);
    return finish(index.run(ascii_lower(model), rows), task);
}

}  // namespace vorak::models
