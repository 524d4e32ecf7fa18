// The help's read of the catalog: only its tiers are shown, but only those of
// a catalog the service would load, so the whole file is checked.
//
// A file in the plain form the shipped catalog has is checked as it is read,
// piece by piece through a small window: nothing is built, and a few pages
// are touched instead of one for every 4 KiB of the file (on a virtual
// machine a fresh page costs a one-shot start some microseconds). Any other
// file, and every fault, is left to the full reading, which gives the same
// answer and the exact fault.
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "catalog/files.hpp"
#include "catalog/handle.hpp"
#include "catalog/records.hpp"
#include "catalog/tiers.hpp"
#include "json/plain.hpp"
#include "json/utf8.hpp"
#include "json/words.hpp"

namespace vorak::catalog {
namespace {

// The catalog with its families checked and dropped: its members are
// described by the same template as the catalog's (records.hpp), so the same
// texts pass and fail alike.
struct CatalogTiers {
    std::string version;
    std::string last_updated;
    std::map<std::string, TierDef> tiers;
    json::CheckedRecordMap<FamilyDef> families;
};

const json::RecordDescription<CatalogTiers>& describe_record(std::type_identity<CatalogTiers>) {
    static const json::RecordDescription<CatalogTiers> d = catalog_description<CatalogTiers>();
    return d;
}

Result<std::map<std::string, TierDef>> read_tiers_whole(const std::string& path) {
    auto text = read_text_file(path);
    if (!text) return Failure{fmt::format("Failed to read catalog at {}: {}", path, text.error())};
    auto catalog = json::read_json_text<CatalogTiers>(*text);
    if (!catalog) return Failure{fmt::format("Failed to parse catalog JSON: {}", catalog.error().text())};
    return std::move(catalog.value().tiers);
}

// A file read front to back through a window of fixed size, its bytes
// checked as UTF-8 as they come in.
class FileWindow {
public:
    // Large enough for the largest family of the shipped catalog several
    // times over.
    static constexpr std::size_t kSize = kTiersWindow;

    explicit FileWindow(int fd) noexcept : fd_(fd) {}

    // Runs `piece` on the unread bytes and takes what it answers; while it
    // answers 0, reads more and runs it again. False when the window is full
    // or the file has no more.
    template <class Piece>
    bool step(Piece&& piece) {
        for (;;) {
            if (const std::size_t taken = piece(unread())) {
                begin_ += taken;
                return true;
            }
            if (!fill()) return false;
        }
    }

    // Only blanks are left, to the end of a file that is UTF-8 throughout.
    bool only_blanks_left() {
        do {
            const std::string_view rest = unread();
            if (json::words::skip_blanks(rest.data(), rest.data() + rest.size()) != rest.data() + rest.size()) {
                return false;
            }
            begin_ = end_;
        } while (fill());
        return at_end_ && !broken_ && checked_ == end_;
    }

private:
    std::string_view unread() const noexcept { return {buffer_.data() + begin_, end_ - begin_}; }

    // Moves the unread bytes to the front and reads more behind them. False
    // when nothing more came: the window is full, the file ended, a read
    // failed or the bytes are no UTF-8.
    bool fill() {
        if (at_end_ || broken_) return false;
        if (begin_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            checked_ -= begin_;
            begin_ = 0;
        }
        if (end_ == kSize) return false;
        ssize_t got = 0;
        do {
            got = ::read(fd_, buffer_.data() + end_, kSize - end_);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            broken_ = true;
            return false;
        }
        at_end_ = got == 0;
        end_ += static_cast<std::size_t>(got);
        // A sequence cut off at the end is checked once the rest is in.
        const std::string_view fresh(buffer_.data() + checked_, end_ - checked_);
        const std::size_t whole = at_end_ ? fresh.size() : json::whole_utf8_sequences(fresh);
        if (!json::is_valid_utf8(fresh.substr(0, whole))) {
            broken_ = true;
            return false;
        }
        checked_ += whole;
        return got > 0;
    }

    int fd_;
    std::array<char, kSize> buffer_;
    std::size_t begin_ = 0;    // the first unread byte
    std::size_t end_ = 0;      // past the last byte read
    std::size_t checked_ = 0;  // past the last byte checked as UTF-8
    bool at_end_ = false;
    bool broken_ = false;
};

// The tiers' map at the start of `text`, read by the full reading one level
// down, as inside the catalog's object; 0 when it does not pass or ends too
// soon.
std::size_t read_tiers_piece(std::string_view text, std::map<std::string, TierDef>& tiers) {
    json::Reader reader(text, json::ReadMode::text);
    try {
        reader.open_nesting();
        json::ValueReader<std::map<std::string, TierDef>>::read(reader, tiers);
    } catch (json::ReadFault&) {
        return 0;
    }
    return reader.offset();
}

}  // namespace

std::optional<std::map<std::string, TierDef>> read_plain_catalog_tiers(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    FileWindow window(fd);
    const auto& family = describe_record(std::type_identity<FamilyDef>{}).shape();
    json::plain::MemberSet met(describe_record(std::type_identity<CatalogTiers>{}).shape());
    std::map<std::string, TierDef> tiers;
    const bool plain = json::plain::walk_object(window, [&](std::string_view key) {
        const json::MemberSlot* member = met.meet(key);
        if (member == nullptr) return false;
        if (key == "tiers") return window.step([&](std::string_view text) { return read_tiers_piece(text, tiers); });
        if (key == "families") {
            return json::plain::walk_object(window, [&](std::string_view) {
                return window.step([&](std::string_view text) { return json::plain::record(text, family); });
            });
        }
        return window.step([form = member->plain](std::string_view text) { return json::plain::value(text, form); });
    });
    if (!plain || !met.complete() || !window.only_blanks_left()) return std::nullopt;
    return tiers;
}

Result<std::map<std::string, TierDef>> read_catalog_tiers(const std::string& path) {
    if (auto tiers = read_plain_catalog_tiers(path)) return std::move(*tiers);
    return read_tiers_whole(path);
}

}  // namespace vorak::catalog
