#pragma once
// The shared, reloadable catalog in force.

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <map>
#include <memory>
#include <string>

#include "catalog/catalog.hpp"
#include "catalog/result.hpp"
#include "common/standard_streams.hpp"

namespace vorak::catalog {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// Whole seconds since 1970-01-01 UTC; 0 for a time before that.
std::uint64_t unix_seconds(std::chrono::system_clock::time_point time);
// Whole seconds from `loaded_at` to `now`; 0 when the clock stands before
// 1970 or before `loaded_at` (a clock set back never gives a negative age).
std::uint64_t seconds_since(std::uint64_t loaded_at, std::chrono::system_clock::time_point now);

// The console lines and the reload message.
std::string loaded_line(const Catalog& catalog, const std::string& path);
std::string reload_message(const Catalog& catalog);

// Reads and parses the file at `path`. Fails with "Failed to read catalog at
// {}: {}" or "Failed to parse catalog JSON: {}".
Result<Catalog> read_catalog_file(const std::string& path);

// Reads and checks the file exactly as read_catalog_file does, with the same
// failures, but keeps only its tiers: a file of the plain form is checked
// through a small window as it is read (tiers.hpp), any other is read whole
// with the families checked without being built.
Result<std::map<std::string, TierDef>> read_catalog_tiers(const std::string& path);

// Copies share one state: the catalog in force, the path it was loaded from
// and when it was read, behind one reader-writer lock. Readers hold the lock
// only while they copy; reload reads and parses the file without it and
// holds the write lock only for the swap.
class CatalogHandle {
public:
    // Reads the file at `path` as read_catalog_file does and prints the
    // "[catalog] Loaded" line on `out`.
    static Result<CatalogHandle> load(const std::string& path, std::ostream& out = standard_output(),
                                      Clock clock = std::chrono::system_clock::now);

    // An independent copy of the catalog in force.
    Catalog snapshot() const;

    // Re-reads the file at the path of load. On success swaps the new catalog
    // in, prints "[catalog] " and the message on `out` and answers "Reloaded
    // catalog v{} — {} families, {} models". On failure ("Failed to read
    // catalog: {}", "Failed to parse catalog JSON: {}") nothing changes and
    // nothing is printed.
    Result<std::string> reload(std::ostream& out = standard_output()) const;

    // Whole seconds since the catalog in force was read.
    std::uint64_t age_secs() const;

    // The path exactly as passed to load; it never changes.
    const std::string& path() const;

private:
    struct State;
    explicit CatalogHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace vorak::catalog
