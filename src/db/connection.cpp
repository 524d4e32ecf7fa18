/*
 * Wraps SQLite's connection, statements and transactions so that a failing call becomes a thrown
 * Failure carrying SQLite's text and code. A session hands out statements of two kinds: those from
 * prepare are finalized when they go out of scope, while those from cached are only reset and stay
 * with the connection for the next use. Column readers check the stored type before they convert,
 * and text is also checked as UTF-8. A transaction takes effect only through commit; leaving its
 * scope without one rolls it back.
 */
#include "db/connection.hpp"

#include <fmt/format.h>

namespace vorak::db::detail {

namespace {

// Short descriptions of SQLite's primary result codes, for the rare failure
// that comes without a message of its own.
std::string_view code_description(int code) {
    // The low byte of an extended code is its primary code: 2067, a unique constraint, is 8 * 256
    // + 19, and 19 is SQLITE_CONSTRAINT.
    switch (code & 0xff) {
        case SQLITE_INTERNAL: return "Internal logic error in SQLite";
        case SQLITE_PERM: return "Access permission denied";
        case SQLITE_ABORT: return "Callback routine requested an abort";
        case SQLITE_BUSY: return "The database file is locked";
        case SQLITE_LOCKED: return "A table in the database is locked";
        case SQLITE_NOMEM: return "A malloc() failed";
        case SQLITE_READONLY: return "Attempt to write a readonly database";
        case SQLITE_INTERRUPT: return "Operation terminated by sqlite3_interrupt()";
        case SQLITE_IOERR: return "Some kind of disk I/O error occurred";
        case SQLITE_CORRUPT: return "The database disk image is malformed";
        case SQLITE_NOTFOUND: return "Unknown opcode in sqlite3_file_control()";
        case SQLITE_FULL: return "Insertion failed because database is full";
        case SQLITE_CANTOPEN: return "Unable to open the database file";
        case SQLITE_PROTOCOL: return "Database lock protocol error";
        case SQLITE_SCHEMA: return "The database schema changed";
        case SQLITE_TOOBIG: return "String or BLOB exceeds size limit";
        case SQLITE_CONSTRAINT: return "Abort due to constraint violation";
        case SQLITE_MISMATCH: return "Data type mismatch";
        case SQLITE_MISUSE: return "Library used incorrectly";
        case SQLITE_NOLFS: return "Uses OS features not supported on host";
        case SQLITE_AUTH: return "Authorization denied";
        case SQLITE_RANGE: return "2nd parameter to sqlite3_bind out of range";
        case SQLITE_NOTADB: return "File opened that is not a database file";
        default: return "Unknown error code";
    }
}

std::string_view type_name(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "Integer";
        case SQLITE_FLOAT: return "Real";
        case SQLITE_TEXT: return "Text";
        case SQLITE_BLOB: return "Blob";
        default: return "Null";
    }
}

// Length of the sequence a lead byte opens, and the range its first
// continuation byte must fall in (which rules out overlong forms,
// surrogates and values above U+10FFFF).
struct Lead {
    int length;
    unsigned char low;
    unsigned char high;
};

// 0xE0 and 0xED have to be tested before the general three-byte range, since 0xED also lies within
// it and would lose its narrower limit. Bytes 0x80 to 0xC1 and 0xF5 to 0xFF open no valid sequence
// and give none.
std::optional<Lead> lead_of(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return Lead{2, 0x80, 0xBF};
    if (b == 0xE0) return Lead{3, 0xA0, 0xBF};
    if (b == 0xED) return Lead{3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return Lead{3, 0x80, 0xBF};
    if (b == 0xF0) return Lead{4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return Lead{4, 0x80, 0xBF};
    if (b == 0xF4) return Lead{4, 0x80, 0x8F};
    return std::nullopt;
}

}  // namespace

std::string error_text(sqlite3* db, int code) {
    // SQLite keeps just the message of the connection's latest call, so this must run before
    // another call on the same handle.
    const char* message = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    if (message != nullptr && *message != '\0') return message;
    return fmt::format("Error code {}: {}", code, code_description(code));
}

Failure::Failure(sqlite3* db, int code) : std::runtime_error(error_text(db, code)), code_(code) {
    // The connection's extended code tells a unique column from a check, or
    // a full disk from a read error; it is taken only when it refines `code`.
    const int extended = db != nullptr ? sqlite3_extended_errcode(db) : code;
    // Codes agree in the low byte when one refines the other: 2067 replaces 19. An extended code
    // with another low byte belongs to some other failure, and `code` is then kept.
    if ((extended & 0xff) == (code & 0xff)) code_ = extended;
}

std::optional<std::string> utf8_fault(std::string_view bytes) {
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const auto lead = lead_of(b);
        if (!lead) return fmt::format("invalid utf-8 sequence of 1 bytes from index {}", i);
        // k is the number of bytes accepted so far, which the messages report. For the bytes 61 E2
        // 82 the sequence opens at index 1 and needs three bytes, so k = 2 reaches the end:
        // "incomplete utf-8 byte sequence from index 1". For C3 28 the second byte is below 0x80:
        // "invalid utf-8 sequence of 1 bytes from index 0".
        for (int k = 1; k < lead->length; ++k) {
            if (i + k >= n) return fmt::format("incomplete utf-8 byte sequence from index {}", i);
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            // The lead byte narrows only the first continuation byte; those after it take the full
            // range 0x80 to 0xBF.
            const unsigned char low = k == 1 ? lead->low : 0x80;
            const unsigned char high = k == 1 ? lead->high : 0xBF;
            if (c < low || c > high) return fmt::format("invalid utf-8 sequence of {} bytes from index {}", k, i);
        }
        i += static_cast<std::size_t>(lead->length);
    }
    return std::nullopt;
}

}  // namespace vorak::db::detail

namespace vorak::db {

bool is_refusal(const DbError& error) noexcept {
    // True for failures caused by the values given, as opposed to the state of the database, such
    // as a lock or a full disk. Masking lets extended codes count too, so a unique violation is a
    // refusal.
    switch (error.code & 0xff) {
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_TOOBIG: return true;
        default: return false;
    }
}

}  // namespace vorak::db

namespace vorak::db::detail {

// ---- Statement ----

Statement::~Statement() {
    if (stmt_ == nullptr) return;
    // A cached statement is owned by the connection's cache, which finalizes it later; finalizing
    // it here would leave the cache with a dead pointer.
    if (cached_) {
        // Reset at once: a statement left mid-way would keep its read
        // snapshot open and hold back the write-ahead log's checkpoints.
        sqlite3_reset(stmt_);
        // A reset keeps the bindings, and bind_text binds without a copy, so the next user would
        // otherwise inherit pointers to text that may be gone.
        sqlite3_clear_bindings(stmt_);
    } else {
        sqlite3_finalize(stmt_);
    }
}

void Statement::check(int code) const {
    if (code != SQLITE_OK) throw Failure(db_, code);
}

void Statement::bind_text(int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    // The caller's text outlives the statement's use of it: it is stepped and
    // reset before the operation returns.
    check(sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void Statement::bind_optional_text(int index, std::optional<std::string_view> text) {
    if (text) {
        bind_text(index, *text);
    } else {
        check(sqlite3_bind_null(stmt_, index));
    }
}

void Statement::bind_int(int index, int value) { check(sqlite3_bind_int(stmt_, index, value)); }

void Statement::bind_int64(int index, std::int64_t value) { check(sqlite3_bind_int64(stmt_, index, value)); }

// True means that a row is ready for the column readers, false that the statement has finished.
// Any other result throws, a busy database included.
bool Statement::step() {
    const int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    throw Failure(db_, code);
}

void Statement::execute() {
    // For statements that yield no rows. The first step has already run by the time a row is
    // noticed, so the exception does not mean that nothing happened.
    if (step()) throw Failure("Execute returned results - did you mean to call query?");
}

void Statement::check_type(int column, int expected) const {
    // SQLite would convert a mismatched value silently, for instance text to the integer 0. The
    // type is read before any sqlite3_column_text call on the column, because it is undefined once
    // a conversion has taken place.
    const int type = sqlite3_column_type(stmt_, column);
    if (type == expected) return;
    const char* name = sqlite3_column_name(stmt_, column);
    throw Failure(fmt::format("Invalid column type {} at index: {}, name: {}", type_name(type), column,
                              name != nullptr ? name : ""));
}

std::string Statement::text(int column) const {
    check_type(column, SQLITE_TEXT);
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length comes from SQLite and not from a terminator, so text with embedded zero bytes is
    // kept whole. It is asked for after sqlite3_column_text, when it counts the bytes of the UTF-8
    // form.
    std::string value(data != nullptr ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    if (auto fault = utf8_fault(value)) {
        throw Failure(fmt::format("Conversion error from type Text at index: {}, {}", column, *fault));
    }
    return value;
}

std::optional<std::string> Statement::optional_text(int column) const {
    // NULL is the one other type let through; a number or a blob still throws in text.
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
    return text(column);
}

std::int32_t Statement::int32(int column) const {
    const std::int64_t value = int64(column);
    // SQLite stores integers of up to 64 bits, so a larger value is refused here instead of being
    // cut to 32.
    if (value < INT32_MIN || value > INT32_MAX) {
        throw Failure(fmt::format("Integer {} out of range at index {}", value, column));
    }
    return static_cast<std::int32_t>(value);
}

std::int64_t Statement::int64(int column) const {
    check_type(column, SQLITE_INTEGER);
    return sqlite3_column_int64(stmt_, column);
}

// ---- Connection ----

Connection::~Connection() {
    // The cached statements go first: sqlite3_close_v2 keeps a connection open for as long as it
    // has statements that are not finalized.
    for (auto& entry : cache_) sqlite3_finalize(entry.second);
    sqlite3_close_v2(db_);
}

Statement Connection::Session::prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    const int code = sqlite3_prepare_v2(owner_.db_, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK) {
        // Built before the finalize call, which could change the connection's message. Finalizing
        // null does nothing, so the call also suits a prepare that made no statement.
        Failure failure(owner_.db_, code);
        sqlite3_finalize(stmt);
        throw failure;
    }
    return Statement(owner_.db_, stmt, false);
}

Statement Connection::Session::cached(const char* sql) {
    for (auto& entry : owner_.cache_) {
        // Each request for the same SQL gets the same underlying statement, with shared bindings
        // and position. The earlier Statement must therefore be destroyed before the next is asked
        // for.
        if (entry.first == sql) return Statement(owner_.db_, entry.second, true);
    }
    sqlite3_stmt* stmt = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long and reused.
    const int code = sqlite3_prepare_v3(owner_.db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (code != SQLITE_OK) {
        Failure failure(owner_.db_, code);
        sqlite3_finalize(stmt);
        throw failure;
    }
    owner_.cache_.emplace_back(sql, stmt);
    return Statement(owner_.db_, stmt, true);
}

void Connection::Session::exec(const char* batch) {
    // Runs the batch's statements in order and stops at the first that fails. Those before it keep
    // their effect unless a transaction encloses them.
    const int code = sqlite3_exec(owner_.db_, batch, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) throw Failure(owner_.db_, code);
}

// ---- Transaction ----

Transaction::Transaction(Connection::Session& session) : session_(session) { session_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    // The result is ignored because a destructor must not throw. This also covers a COMMIT that
    // failed, since open_ is then still set.
    if (open_) sqlite3_exec(session_.raw(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    session_.exec("COMMIT");
    // Reached only when COMMIT succeeded; if exec throws, the destructor still rolls back.
    open_ = false;
}

}  // namespace vorak::db::detail
