#pragma once
// The store's thin layer over the SQLite C interface: one connection behind
// one mutex, statements that clean up after themselves, strict column reads.
// Used only by the store's own sources.

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "db/result.hpp"

namespace vorak::db::detail {

// Raised inside an operation and turned into a DbError at its boundary, so
// that every failure takes the same road out (lock released by unwinding).
class Failure : public std::runtime_error {
public:
    // A failure of the store's own, with no SQLite result code.
    explicit Failure(const std::string& text) : std::runtime_error(text) {}
    // What SQLite answered `code` for on `db`: its message and extended code.
    Failure(sqlite3* db, int code);

    int code() const noexcept { return code_; }

private:
    int code_ = 0;
};

// The operation's error for a failure caught at its boundary: its text, and
// SQLite's code when it is a Failure that carries one.
inline DbError error_of(const std::exception& failure) {
    const auto* own = dynamic_cast<const Failure*>(&failure);
    return DbError{failure.what(), own != nullptr ? own->code() : 0};
}

// SQLite's message for the connection, or "Error code {}: {}" when it gives none.
std::string error_text(sqlite3* db, int code);

// Checks UTF-8 strictly; answers the decoder's message for the first fault.
std::optional<std::string> utf8_fault(std::string_view bytes);

class Statement {
public:
    // `cached` statements go back to the cache reset instead of finalized.
    Statement(sqlite3* db, sqlite3_stmt* stmt, bool cached) noexcept : db_(db), stmt_(stmt), cached_(cached) {}
    Statement(Statement&& other) noexcept
        : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), cached_(other.cached_) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    void bind_text(int index, std::string_view text);
    void bind_optional_text(int index, std::optional<std::string_view> text);
    void bind_int(int index, int value);
    void bind_int64(int index, std::int64_t value);

    // True when a row is ready, false when the statement has finished.
    bool step();
    // A writing statement: run it; rows in answer are a fault.
    void execute();

    std::string text(int column) const;
    std::optional<std::string> optional_text(int column) const;
    std::int32_t int32(int column) const;
    std::int64_t int64(int column) const;

private:
    void check_type(int column, int expected) const;
    void check(int code) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_;
    bool cached_;
};

class Connection {
public:
    explicit Connection(sqlite3* db) noexcept : db_(db) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // One hold of the connection's lock: every statement of an operation runs
    // through it, and the lock goes when it does.
    class Session {
    public:
        explicit Session(Connection& owner) : owner_(owner), lock_(owner.mutex_) {}

        Statement prepare(const char* sql);
        // For the repeated reads: prepared once, reused while the connection lives.
        Statement cached(const char* sql);
        // A batch of statements whose rows are not wanted.
        void exec(const char* batch);
        sqlite3* raw() const noexcept { return owner_.db_; }

    private:
        Connection& owner_;
        std::unique_lock<std::mutex> lock_;
    };

    Session lock() { return Session(*this); }

private:
    sqlite3* db_;
    std::mutex mutex_;
    // Keyed by the address of the statement's text constant; a handful at most.
    std::vector<std::pair<const char*, sqlite3_stmt*>> cache_;
};

// BEGIN IMMEDIATE .. COMMIT; rolls back when left without commit().
class Transaction {
public:
    explicit Transaction(Connection::Session& session);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

private:
    Connection::Session& session_;
    bool open_ = true;
};

}  // namespace vorak::db::detail
