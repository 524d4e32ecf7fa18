#pragma once
// What every store operation answers: a value or one error text.

#include <string>

#include "common/expected.hpp"

namespace vorak::db {

// The failure of a store operation. Callers use only the text: SQLite's own
// message for the connection, or one of the store's fixed texts.
struct DbError {
    std::string message;
};

template <class T>
using DbResult = Expected<T, DbError>;

}  // namespace vorak::db
