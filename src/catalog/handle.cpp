/*
 * Loads a catalog file and shares the parsed result among copies of a handle, which can swap in a
 * newer one while others read. Load and reload both go from file text through the parser to a
 * finished catalog before the shared state is made or touched, so a bad file never replaces a good
 * catalog. The load time is kept beside the catalog under the same lock, and the age is worked out
 * from it.
 */
#include "catalog/handle.hpp"

#include <mutex>
#include <shared_mutex>

#include <fmt/format.h>

#include "catalog/files.hpp"

namespace vorak::catalog {

// `path` and `clock` are const and read without the lock. Several threads may call the clock at
// once, so one passed to load must allow that.
struct CatalogHandle::State {
    State(Catalog c, std::string p, std::uint64_t at, Clock clk)
        : catalog(std::move(c)), path(std::move(p)), loaded_at(at), clock(std::move(clk)) {}

    mutable std::shared_mutex mutex;
    Catalog catalog;             // guarded by mutex
    const std::string path;
    std::uint64_t loaded_at;     // guarded by mutex
    const Clock clock;
};

std::uint64_t unix_seconds(std::chrono::system_clock::time_point time) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::uint64_t seconds_since(std::uint64_t loaded_at, std::chrono::system_clock::time_point now) {
    const std::uint64_t current = unix_seconds(now);
    // Compared before subtracting, because unsigned values would wrap: loaded at 100 with the
    // clock at 90 gives 0, not a number near 2^64.
    return current > loaded_at ? current - loaded_at : 0;
}

std::string loaded_line(const Catalog& catalog, const std::string& path) {
    return fmt::format("[catalog] Loaded v{} with {} families, {} total models from {}", catalog.version,
                       count_families(catalog), count_models(catalog), path);
}

std::string reload_message(const Catalog& catalog) {
    return fmt::format("Reloaded catalog v{} \u2014 {} families, {} models", catalog.version, count_families(catalog),
                       count_models(catalog));
}

Result<Catalog> read_catalog_file(const std::string& path) {
    auto text = read_text_file(path);
    if (!text) return Failure{fmt::format("Failed to read catalog at {}: {}", path, text.error())};
    auto catalog = parse_catalog(*text);
    if (!catalog) return Failure{fmt::format("Failed to parse catalog JSON: {}", catalog.error())};
    return catalog;
}

Result<CatalogHandle> CatalogHandle::load(const std::string& path, std::ostream& out, Clock clock) {
    auto catalog = read_catalog_file(path);
    if (!catalog) return catalog.failure();
    // The clock is read before it is moved into the state below.
    const std::uint64_t loaded_at = unix_seconds(clock());
    out << loaded_line(*catalog, path) + "\n" << std::flush;
    return CatalogHandle(std::make_shared<State>(std::move(*catalog), path, loaded_at, std::move(clock)));
}

Catalog CatalogHandle::snapshot() const {
    // The copy to return is complete before the lock is released, so no reload can change it
    // halfway.
    std::shared_lock lock(state_->mutex);
    return state_->catalog;
}

Result<std::string> CatalogHandle::reload(std::ostream& out) const {
    auto text = read_text_file(state_->path);
    if (!text) return Failure{fmt::format("Failed to read catalog: {}", text.error())};
    auto catalog = parse_catalog(*text);
    if (!catalog) return Failure{fmt::format("Failed to parse catalog JSON: {}", catalog.error())};
    const std::uint64_t loaded_at = unix_seconds(state_->clock());
    // Built before the swap: afterwards `*catalog` holds the old catalog, and the message would
    // give its version and counts.
    std::string message = reload_message(*catalog);

    // The old catalog leaves with `catalog`, after the lock is released.
    std::unique_lock lock(state_->mutex);
    std::swap(state_->catalog, *catalog);
    state_->loaded_at = loaded_at;
    out << "[catalog] " + message + "\n" << std::flush;
    return message;
}

std::uint64_t CatalogHandle::age_secs() const {
    std::shared_lock lock(state_->mutex);
    return seconds_since(state_->loaded_at, state_->clock());
}

const std::string& CatalogHandle::path() const { return state_->path; }

}  // namespace vorak::catalog
