#include "db/connection.hpp"
#include "db/handle.hpp"
#include "db/statements.hpp"

#include <string>

namespace vorak::db {

DbResult<DbHandle> open_database(std::string_view path) {
    // SQLite takes a C string: a NUL would silently cut the name short.
    if (path.find('\0') != std::string_view::npos) {
        return DbError{"Database path must not contain a NUL character"};
    }
    // The connection runs without SQLite's own mutex; our lock serialises it,
    // which needs a library built for use from several threads.
    if (sqlite3_threadsafe() == 0) {
        return DbError{"SQLite was compiled or configured for single-threaded use only"};
    }

    const std::string file(path);
    sqlite3* raw = nullptr;
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.c_str(), &raw, kFlags, nullptr);
    if (code != SQLITE_OK) {
        std::string text = detail::error_text(raw, code);
        sqlite3_close_v2(raw);
        return DbError{std::move(text)};
    }
    // From here on the connection is owned and closed on every failure.
    auto connection = std::make_shared<detail::Connection>(raw);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 5000);

    try {
        auto session = connection->lock();
        session.exec(sql::kPragmas);
        session.exec(sql::kSchema);
    } catch (const detail::Failure& failure) {
        return DbError{failure.what()};
    }
    return DbHandle(std::move(connection));
}

}  // namespace vorak::db
