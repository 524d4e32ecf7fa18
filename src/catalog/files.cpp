#include "catalog/files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "json/utf8.hpp"

namespace vorak::catalog {
namespace {

std::string os_error(int code) { return std::strerror(code); }

// Closes the descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes the descriptor; answers errno of a failed close, 0 otherwise.
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }
    void keep() { path_.clear(); }

private:
    int fd_;
    std::string path_;
};

int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

Result<std::string> read_text_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure{os_error(errno)};
    TempFile guard(fd, {});
    // Read straight into the text, sized by the file's length and one byte
    // more (so the read that meets the end needs no room of its own); a file
    // that grew meanwhile doubles it. No bounce buffer and no regrowth: a
    // one-shot command's start pays for every page it touches.
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    std::string text(sized ? static_cast<std::size_t>(info.st_size) + 1 : 4096, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) text.resize(2 * text.size());
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Failure{os_error(errno)};
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    text.resize(used);
    if (!json::is_valid_utf8(text)) return Failure{kNotUtf8Description};
    return text;
}

std::optional<std::string> replace_file(const std::filesystem::path& target, std::string_view data) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return os_error(errno);
    TempFile temp(fd, pattern);

    // mkstemp makes the file private; keep the mode of the file it replaces.
    struct stat existing {};
    const mode_t mode = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    if (::fchmod(temp.fd(), mode) != 0) return os_error(errno);
    if (const int err = write_all(temp.fd(), data)) return os_error(err);
    if (::fsync(temp.fd()) != 0) return os_error(errno);
    if (const int err = temp.close()) return os_error(err);
    if (::rename(temp.path().c_str(), target.c_str()) != 0) return os_error(errno);
    temp.keep();
    return std::nullopt;
}

}  // namespace vorak::catalog
