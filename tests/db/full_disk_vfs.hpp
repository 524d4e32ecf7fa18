/*
 * Forwards file operations to the default VFS, with the write callback alone checking an atomic
 * flag first. The constructor copies the default VFS, puts in its own name, file size and open
 * function, and registers the copy; open then places a wrapper in front of the real file and gives
 * SQLite the shared method table. One flag covers every file opened through this VFS, so a test
 * that sets it has to clear it before later writes can succeed.
 */
#pragma once
// A disk that can fill up: an SQLite VFS over the default one whose file
// writes fail with SQLITE_FULL while it is switched to full. A store opened
// on full_disk_uri(file) then meets a full disk exactly as SQLite reports
// one ("database or disk is full"), and recovers when it is switched back.

#include <atomic>
#include <filesystem>
#include <string>

#include <sqlite3.h>

namespace vorak::db::testing {

class FullDiskVfs {
public:
    // SQLite keeps the pointer to vfs_ after registration, so the object must stay at one address;
    // the local static gives that and runs the constructor once, even with several threads.
    static FullDiskVfs& instance() {
        static FullDiskVfs vfs;
        return vfs;
    }

    void set_full(bool full) { full_.store(full); }
    // Registers the disk on first use.
    static std::string uri(const std::filesystem::path& file) {
        // SQLite looks up the vfs= name when it opens the file, so registration has to come before
        // the URI is used.
        instance();
        return "file:" + file.string() + "?vfs=" + kName;
    }

private:
    static constexpr const char* kName = "vorak-full-disk";

    struct File {
        // Must stay the first member: SQLite passes a sqlite3_file*, and real_of casts it straight
        // back to File*.
        sqlite3_file base;   // our methods
        sqlite3_file* real;  // the default VFS's file, right behind this struct
    };

    FullDiskVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        // The copy takes over the calls that are not about an open file, such as deleting and
        // checking for files, so only opening needs a replacement.
        vfs_ = *real_;
        vfs_.zName = kName;
        // SQLite allocates this many bytes for each file, enough for the wrapper and, behind it,
        // whatever the default VFS keeps for its own file.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDiskVfs::open;
        vfs_.pNext = nullptr;

        // Version 3 tells SQLite that the table also holds the shared-memory methods, which WAL
        // needs, and the fetch pair.
        methods_.iVersion = 3;
        methods_.xClose = [](sqlite3_file* f) {
            auto* real = real_of(f);
            const int rc = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
            return rc;
        };
        methods_.xRead = [](sqlite3_file* f, void* data, int n, sqlite3_int64 at) {
            return real_of(f)->pMethods->xRead(real_of(f), data, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
            // Returns before the real file is touched, so a refused write leaves no partial page
            // behind.
            if (instance().full_.load()) return SQLITE_FULL;
            return real_of(f)->pMethods->xWrite(real_of(f), data, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return real_of(f)->pMethods->xTruncate(real_of(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) { return real_of(f)->pMethods->xSync(real_of(f), flags); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real_of(f)->pMethods->xFileSize(real_of(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int level) { return real_of(f)->pMethods->xLock(real_of(f), level); };
        methods_.xUnlock = [](sqlite3_file* f, int level) { return real_of(f)->pMethods->xUnlock(real_of(f), level); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
        };
        methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, out);
        };
        methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
        };
        methods_.xShmBarrier = [](sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); };
        methods_.xShmUnmap = [](sqlite3_file* f, int remove) {
            return real_of(f)->pMethods->xShmUnmap(real_of(f), remove);
        };
        methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return real_of(f)->pMethods->xFetch(real_of(f), at, n, out);
        };
        methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return real_of(f)->pMethods->xUnfetch(real_of(f), at, p);
        };
        // The 0 keeps the default VFS as the default, so only connections that name this one are
        // affected.
        sqlite3_vfs_register(&vfs_, 0);
    }

    static sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
        auto& self = *static_cast<FullDiskVfs*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        // One File past the start is the first byte after the wrapper, the space that szOsFile
        // reserved.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the
        // real open has succeeded.
        file->base.pMethods = nullptr;
        // Passes real_ and not vfs, because the copy's pAppData now points to this class.
        const int rc = self.real_->xOpen(self.real_, name, file->real, flags, out_flags);
        if (rc == SQLITE_OK) file->base.pMethods = &self.methods_;
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    std::atomic<bool> full_{false};
};

}  // namespace vorak::db::testing
