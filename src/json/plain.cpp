// The pieces of the quick checks of plain values (plain.hpp), and the check
// of a plain map of records inside a reading (record.hpp).
#include <cstdint>
#include <cstring>

#include "json/plain.hpp"
#include "json/words.hpp"

namespace vorak::json {
namespace plain {
namespace {

// A cursor over one piece's bytes.
class Scan {
public:
    explicit Scan(std::string_view text) noexcept : begin_(text.data()), p_(begin_), end_(begin_ + text.size()) {}

    std::size_t taken() const noexcept { return static_cast<std::size_t>(p_ - begin_); }

    // The next token is `c`, left in place.
    bool at(char c) noexcept {
        if (p_ < end_ && *p_ == c) return true;
        p_ = words::skip_blanks(p_, end_);
        return p_ < end_ && *p_ == c;
    }

    // The next token is `c`: takes it.
    bool take(char c) noexcept {
        if (!at(c)) return false;
        ++p_;
        return true;
    }

    // A text without escapes or control characters; `bytes` its content.
    // The lists of a catalog are thousands of these: kept inline.
    [[gnu::always_inline]] bool text(std::string_view& bytes) noexcept {
        if (!take('"')) return false;
        const char* start = p_;
        p_ = words::find_plain_end(p_, end_);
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

    bool record(const RecordShape& shape) noexcept {
        if (!take('{')) return false;
        MemberSet met(shape);
        if (!at('}')) {
            do {
                std::string_view key;
                if (!text(key) || !take(':')) return false;
                const MemberSlot* member = met.meet(key);
                if (member == nullptr || !value(member->plain)) return false;
            } while (take(','));
        }
        return take('}') && met.complete();
    }

private:
    const char* begin_;
    const char* p_;
    const char* end_;
};

}  // namespace

const MemberSlot* MemberSet::meet(std::string_view key) noexcept {
    std::size_t index = 0;
    while (index < members_.size() && members_[index].key != key) ++index;
    // A record of more members than the set can hold is left to the full
    // reading as well.
    if (index == members_.size() || index >= 64 || (seen_ >> index & 1) != 0) return nullptr;
    seen_ |= std::uint64_t{1} << index;
    return &members_[index];
}

bool MemberSet::complete() const noexcept {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const bool required = !members_[i].fill_default && !members_[i].none_when_absent;
        if (required && (i >= 64 || (seen_ >> i & 1) == 0)) return false;
    }
    return true;
}

std::size_t open_brace(std::string_view text) noexcept {
    Scan scan(text);
    return scan.take('{') ? scan.taken() : 0;
}

Member next_member(std::string_view text, bool first) noexcept {
    Scan scan(text);
    Member member;
    if (scan.take('}')) {
        member.closed = true;
    } else if ((!first && !scan.take(',')) || !scan.text(member.key) || !scan.take(':')) {
        return {};
    }
    member.taken = scan.taken();
    return member;
}

std::size_t value(std::string_view text, PlainForm form) noexcept {
    Scan scan(text);
    return scan.value(form) ? scan.taken() : 0;
}

std::size_t record(std::string_view text, const RecordShape& shape) noexcept {
    Scan scan(text);
    return scan.record(shape) ? scan.taken() : 0;
}

}  // namespace plain

namespace {

// The reading's unread input, taken piece by piece; nothing is taken until
// the whole map has passed.
class ViewSource {
public:
    explicit ViewSource(std::string_view text) noexcept : text_(text) {}
    template <class Piece>
    bool step(Piece&& piece) {
        const std::size_t taken = piece(text_.substr(taken_));
        taken_ += taken;
        return taken != 0;
    }
    std::size_t taken() const noexcept { return taken_; }

private:
    std::string_view text_;
    std::size_t taken_ = 0;
};

}  // namespace

bool take_plain_record_map(Reader& reader, const RecordShape& shape) {
    // The map, a record and a list open three levels in a full reading.
    if (reader.nesting_left() < 3) return false;
    ViewSource source(reader.rest());
    const bool plain = plain::walk_object(source, [&](std::string_view) {
        return source.step([&](std::string_view text) { return plain::record(text, shape); });
    });
    if (plain) reader.take(source.taken());
    return plain;
}

}  // namespace vorak::json
