// The quick check of a plain map of records (record.hpp). It builds nothing
// and decodes nothing: a value passes only where a full reading surely
// accepts it and takes the same bytes, and everything else is left to that
// reading, with its faults and their positions.
#include <cstdint>
#include <cstring>

#include "json/record.hpp"
#include "json/words.hpp"

namespace vorak::json {
namespace {

class PlainSkim {
public:
    explicit PlainSkim(std::string_view text) noexcept : begin_(text.data()), p_(begin_), end_(begin_ + text.size()) {}

    std::size_t taken() const noexcept { return static_cast<std::size_t>(p_ - begin_); }

    bool record_map(const RecordShape& shape) noexcept {
        if (!take('{')) return false;
        if (take('}')) return true;
        do {
            std::string_view name;
            if (!text(name) || !take(':') || !record(shape)) return false;
        } while (take(','));
        return take('}');
    }

private:
    // The next token is `c`: takes it.
    bool take(char c) noexcept {
        if (!at(c)) return false;
        ++p_;
        return true;
    }

    bool at(char c) noexcept {
        if (p_ < end_ && *p_ == c) return true;
        p_ = words::skip_blanks(p_, end_);
        return p_ < end_ && *p_ == c;
    }

    // A text without escapes or control characters; `bytes` its content.
    bool text(std::string_view& bytes) noexcept {
        if (!take('"')) return false;
        const char* start = p_;
        std::uint64_t high = 0;
        if constexpr (words::available) p_ = words::skip_plain(p_, end_, high);
        while (p_ < end_ && !words::ends_plain_run(static_cast<unsigned char>(*p_))) ++p_;
        if (p_ == end_ || *p_ != '"') return false;
        bytes = {start, static_cast<std::size_t>(p_ - start)};
        ++p_;
        return true;
    }

    bool null() noexcept {
        if (!at('n') || end_ - p_ < 4 || std::memcmp(p_, "null", 4) != 0) return false;
        p_ += 4;
        return true;
    }

    bool texts() noexcept {
        if (!take('[')) return false;
        if (take(']')) return true;
        std::string_view item;
        do {
            if (!text(item)) return false;
        } while (take(','));
        return take(']');
    }

    bool value(PlainForm form) noexcept {
        std::string_view ignored;
        switch (form) {
        case PlainForm::text: return text(ignored);
        case PlainForm::text_or_null: return null() || text(ignored);
        case PlainForm::texts: return texts();
        case PlainForm::none: break;
        }
        return false;
    }

    // The object form only; a member unknown or given twice, or a required
    // one absent, is left to the full reading.
    bool record(const RecordShape& shape) noexcept {
        const auto& members = shape.members;
        if (members.size() > 64 || !take('{')) return false;
        std::uint64_t seen = 0;
        if (!at('}')) {
            do {
                std::string_view key;
                if (!text(key) || !take(':')) return false;
                std::size_t index = 0;
                while (index < members.size() && members[index].key != key) ++index;
                if (index == members.size() || (seen >> index & 1) != 0) return false;
                seen |= std::uint64_t{1} << index;
                if (!value(members[index].plain)) return false;
            } while (take(','));
        }
        if (!take('}')) return false;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const bool required = !members[i].fill_default && !members[i].none_when_absent;
            if (required && (seen >> i & 1) == 0) return false;
        }
        return true;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
};

}  // namespace

bool take_plain_record_map(Reader& reader, const RecordShape& shape) {
    // The map, a record and a list open three levels in a full reading.
    if (reader.nesting_left() < 3) return false;
    PlainSkim skim(reader.rest());
    if (!skim.record_map(shape)) return false;
    reader.take(skim.taken());
    return true;
}

}  // namespace vorak::json
