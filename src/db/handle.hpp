#pragma once
// The shared store handle and the one way to make it.

#include <memory>
#include <string_view>

#include "db/result.hpp"

namespace vorak::db {

namespace detail {
class Connection;
}

// One SQLite connection behind one mutex. Copies share both; the connection
// closes when the last copy goes. Every store operation takes the mutex for
// its own statements and releases it before it returns.
class DbHandle {
public:
    explicit DbHandle(std::shared_ptr<detail::Connection> connection) : connection_(std::move(connection)) {}

    detail::Connection& connection() const noexcept { return *connection_; }

private:
    std::shared_ptr<detail::Connection> connection_;
};

// Opens (creating when missing) the database file at `path`, which goes to
// SQLite unchanged ("file:" names are URIs, "" a private temporary
// database), switches on WAL and foreign keys and creates the schema where
// it is missing. Failures answer SQLite's message, e.g. "unable to open
// database file" or "file is not a database".
DbResult<DbHandle> open_database(std::string_view path);

}  // namespace vorak::db
