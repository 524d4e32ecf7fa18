#include "models/runtime/run_model.hpp"

#include <atomic>
#include <optional>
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

ModelError chain_not_found(std::span<const ModuleTable* const> chain, std::string_view model) {
    if (chain.empty()) return ModelError{fmt::format("model '{}' not found", model)};
    return not_found_error(*chain.back(), model);
}

// The first entry of a table that names the model (a table names each model
// once; should it not, the first counts).
const ModelEntry* find_in_table(const ModuleTable& table, std::string_view model) {
    for (const ModelEntry& entry : table.entries) {
        if (entry.name() == model) return &entry;
    }
    return nullptr;
}

// Every module that accepts the name is tried in chain order; when all fail,
// the last one's own error is the answer (not the not-found text of a module
// that never knew the name).
ModelResult scan_chain(std::span<const ModuleTable* const> chain, std::string_view model, DataRows rows) {
    std::optional<ModelResult> last;
    for (const ModuleTable* table : chain) {
        const ModelEntry* entry = find_in_table(*table, model);
        if (entry == nullptr) continue;
        last = entry->run(rows);
        if (last->ok()) break;
    }
    if (!last) return chain_not_found(chain, model);
    return std::move(*last);
}

// One index over all tables of a chain: name -> the implementations that
// accept it, in chain order. Its answers are those of scan_chain.
class ChainIndex {
public:
    explicit ChainIndex(std::span<const ModuleTable* const> chain) : chain_(chain) {
        for (const ModuleTable* table : chain) {
            for (const ModelEntry& entry : table->entries) {
                auto& candidates = index_[entry.name()];
                if (candidates.empty() || candidates.back().table != table) {
                    candidates.push_back({table, &entry});
                }
            }
        }
    }

    ModelResult run(std::string_view model, DataRows rows) const {
        auto found = index_.find(model);
        if (found == index_.end()) return chain_not_found(chain_, model);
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
    // The names are those of the constant tables, which outlive the index.
    std::unordered_map<std::string_view, std::vector<Candidate>> index_;
};

const ChainIndex& chain_index() {
    static const ChainIndex index(module_chain());
    return index;
}

// Set by the first name asked for or by prepare_model_index.
std::atomic<bool> index_wanted{false};

ModelResult finish(ModelResult result, std::string_view task) {
    if (result.ok() && result->is_object()) (*result)["task"] = std::string(task);
    return result;
}

}  // namespace

void prepare_model_index() {
    (void)chain_index();
    index_wanted.store(true, std::memory_order_release);
}

ModelResult run_model(std::string_view model, std::string_view task, DataRows rows, std::uint32_t /*horizon*/) {
    const std::string name = ascii_lower(model);
    // A process that asks for one model (a one-shot command) scans the
    // tables, some microseconds; building the index would cost a thousand
    // times that. From the second name on, the index answers.
    if (!index_wanted.exchange(true, std::memory_order_acq_rel)) {
        return finish(scan_chain(module_chain(), name, rows), task);
    }
    return finish(chain_index().run(name, rows), task);
}

ModelResult run_model_on(std::span<const ModuleTable* const> chain, std::string_view model,
                         std::string_view task, DataRows rows, NameLookup lookup) {
    const std::string name = ascii_lower(model);
    if (lookup == NameLookup::scan) return finish(scan_chain(chain, name, rows), task);
    return finish(ChainIndex(chain).run(name, rows), task);
}

}  // namespace vorak::models
