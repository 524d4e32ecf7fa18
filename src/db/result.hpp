#pragma once
// What every store operation answers: a value or one error text.

#include <string>

#include "common/expected.hpp"

namespace vorak::db {

// The failure of a store operation: SQLite's own message for the connection,
// or one of the store's fixed texts, and SQLite's extended result code for
// it (0 for the store's own failures).
struct DbError {
    std::string message;
    int code = 0;
};

// Whether the store refused the data itself (a unique or other constraint,
// a value of the wrong type or too large): the same call fails the same way
// whenever it is made again. A locked or full database, an I/O error and the
// store's own failures are not refusals, since a later call may succeed.
bool is_refusal(const DbError& error) noexcept;

template <class T>
using DbResult = Expected<T, DbError>;

}  // namespace vorak::db
