#include "db/connection.hpp"
#include "db/handle.hpp"
#include "db/statements.hpp"
#include "db/store.hpp"

#include <string>

namespace vorak::db {

namespace {

using detail::Connection;
using detail::Failure;
using detail::Statement;

// The usage counts come with the schema. A file from before them gets them
// filled from its usage rows in the transaction that creates them. Should
// that fail (a usage table of another layout), the file opens without the
// counts and the reads that need them say why.
void ensure_usage_counts(Connection::Session& session) {
    bool existed = false;
    {
        Statement statement = session.prepare(sql::kUsageCountsExist);
        existed = statement.step();
    }
    if (existed) {
        session.exec(sql::kUsageCountsSchema);
        return;
    }
    session.exec("SAVEPOINT usage_counts");
    try {
        session.exec(sql::kUsageCountsSchema);
        session.exec(sql::kBackfillUsageCounts);
        session.exec("RELEASE usage_counts");
    } catch (const Failure&) {
        sqlite3_exec(session.raw(), "ROLLBACK TO usage_counts; RELEASE usage_counts", nullptr, nullptr, nullptr);
    }
}

}  // namespace

detail::Connection& DbHandle::connection() const noexcept { return store_->core().writer(); }
detail::Core& DbHandle::core() const noexcept { return store_->core(); }

DbResult<DbHandle> open_database(std::string_view path) {
    // SQLite takes a C string: a NUL would silently cut the name short.
    if (path.find('\0') != std::string_view::npos) {
        return DbError{"Database path must not contain a NUL character"};
    }
    // The connections run without SQLite's own mutex; our locks serialise
    // each, which needs a library built for use from several threads.
    if (sqlite3_threadsafe() == 0) {
        return DbError{"SQLite was compiled or configured for single-threaded use only"};
    }

    const std::string file(path);
    std::string error;
    auto writer = detail::open_connection(file, error);
    if (!writer) return DbError{std::move(error)};
    bool separate_readers = false;
    try {
        auto session = writer->lock();
        session.exec(sql::kPragmas);
        detail::Transaction transaction(session);
        session.exec(sql::kSchema);
        ensure_usage_counts(session);
        transaction.commit();
        // A private temporary or in-memory database exists only on this
        // connection: it reads there too.
        const char* name = sqlite3_db_filename(session.raw(), "main");
        separate_readers = name != nullptr && *name != '\0';
    } catch (const Failure& failure) {
        return detail::error_of(failure);
    }
    auto core = std::make_shared<detail::Core>(std::move(writer), file, separate_readers);
    return DbHandle(std::make_shared<detail::Store>(std::move(core)));
}

}  // namespace vorak::db
