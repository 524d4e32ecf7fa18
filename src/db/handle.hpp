#pragma once
// The shared store handle and the one way to make it.

#include <memory>
#include <string_view>

#include "db/result.hpp"

namespace vorak::db {

namespace detail {
class Connection;
class Core;
class Store;
}  // namespace detail

// The open store: one write connection, read connections beside it (for a
// database file that can be opened again), and one writer thread that
// commits the usage rows and last-use stamps of many requests together.
// Copies share all of it; it closes when the last copy goes, after the
// writes already queued are done.
class DbHandle {
public:
    explicit DbHandle(std::shared_ptr<detail::Store> store) : store_(std::move(store)) {}

    // The write connection, behind its lock: operations that write take it
    // for their statements and release it before they return.
    detail::Connection& connection() const noexcept;
    detail::Core& core() const noexcept;

private:
    std::shared_ptr<detail::Store> store_;
};

// Opens (creating when missing) the database file at `path`, which goes to
// SQLite unchanged ("file:" names are URIs, "" a private temporary
// database), switches on WAL and foreign keys and creates the schema where
// it is missing. Failures answer SQLite's message, e.g. "unable to open
// database file" or "file is not a database".
DbResult<DbHandle> open_database(std::string_view path);

}  // namespace vorak::db
