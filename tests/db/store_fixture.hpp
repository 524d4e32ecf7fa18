#pragma once
// A real database file in a fresh temporary folder, plus a second, plain
// connection to the same file for seeding rows the store never writes
// itself (explicit time stamps, foreign types) and for reading them back.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/handle.hpp"
#include "db/operations.hpp"

#include "common/temp_dir.hpp"
#include "db/full_disk_vfs.hpp"

namespace vorak::db::testing {

using vorak::testing::TempDir;

// Plain connection; foreign keys stay off so tests can seed rows that the
// store's own connection would refuse.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_busy_timeout(db_, 5000);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    ~RawDb() { sqlite3_close(db_); }

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message != nullptr ? message : "?";
            sqlite3_free(message);
            ADD_FAILURE() << "seeding failed: " << text << "\n  in: " << sql;
        }
    }

    // Every row's columns as text (NULL as nullopt).
    std::vector<std::vector<std::optional<std::string>>> rows(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::vector<std::optional<std::string>>> out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "query failed: " << sqlite3_errmsg(db_) << "\n  in: " << sql;
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::optional<std::string>> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row.push_back(text != nullptr ? std::optional<std::string>(text) : std::nullopt);
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return out;
    }

    // The first column of the first row.
    std::optional<std::string> value(const std::string& sql) {
        auto all = rows(sql);
        if (all.empty() || all.front().empty()) return std::nullopt;
        return all.front().front();
    }
    long long count(const std::string& sql) { return std::stoll(value(sql).value_or("-1")); }

private:
    sqlite3* db_ = nullptr;
};

// A store on a fresh file, with the raw connection beside it. Opened on
// `Disk::can_fill`, the store writes through FullDiskVfs and meets a full
// disk while fill_disk() is in effect (the raw connection never does).
enum class Disk { plain, can_fill };

class StoreTest : public ::testing::Test {
protected:
    explicit StoreTest(Disk disk = Disk::plain)
        : file_(dir_.file("vorak.db")),
          db_(open_or_die(disk == Disk::can_fill ? FullDiskVfs::uri(file_) : file_.string())),
          raw_(file_) {}
    ~StoreTest() override { FullDiskVfs::instance().set_full(false); }

    static void fill_disk() { FullDiskVfs::instance().set_full(true); }

    static DbHandle open_or_die(const std::string& file) {
        auto opened = open_database(file);
        if (!opened) throw std::runtime_error(opened.error());
        return *opened;
    }

    // A user with its free subscription, through the store.
    void add_user(const std::string& id, const std::string& email) {
        auto made = create_user(db_, id, email, "name of " + id);
        ASSERT_TRUE(made.ok()) << made.error();
    }

    TempDir dir_;
    std::filesystem::path file_;
    DbHandle db_;
    RawDb raw_;
};

}  // namespace vorak::db::testing
