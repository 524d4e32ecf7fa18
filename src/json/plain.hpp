#pragma once
// Quick checks of values in the plain form a written file usually has:
// objects of known members, texts without escapes or control characters,
// lists of such texts. They build nothing and decode nothing. A value passes
// only where the full reading surely accepts it and takes the same bytes;
// everything else is left to that reading, with its faults and positions.
//
// Each piece answers how many bytes at the start of `text` it takes, blanks
// before it included, or 0 when they are not of the plain form or end too
// soon; a reading through a window of a file runs a piece again once more
// of the file is in (walk_object below).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "json/record.hpp"

namespace vorak::json::plain {

// An opening brace.
std::size_t open_brace(std::string_view text) noexcept;

// The next member of an object whose brace has been taken: its key and
// colon, after a comma but for the first, or the closing brace. `key` points
// into `text`.
struct Member {
    std::size_t taken = 0;
    bool closed = false;
    std::string_view key;
};
Member next_member(std::string_view text, bool first) noexcept;

// A value of a plain member type: a text, a text or null, a list of texts.
std::size_t value(std::string_view text, PlainForm form) noexcept;

// A record of `shape` in its object form: its own members only, none twice,
// the required ones present, every value of a plain form.
std::size_t record(std::string_view text, const RecordShape& shape) noexcept;

// The members of a record met so far, for a record walked piece by piece.
class MemberSet {
public:
    explicit MemberSet(const RecordShape& shape) noexcept : members_(shape.members) {}

    // The member of `key`, met now for the first time; null for a key that
    // is not the record's or was met before.
    const MemberSlot* meet(std::string_view key) noexcept;
    // Every required member has been met.
    bool complete() const noexcept;

private:
    const std::vector<MemberSlot>& members_;
    std::uint64_t seen_ = 0;
};

// Walks an object member by member. `source.step(piece)` runs a piece on the
// unread input and takes what it answers, false when it answers 0 for good;
// `member(key)` reads the member's value by further steps and answers
// whether it passed. The key is valid until that first step.
template <class Source, class MemberValue>
bool walk_object(Source& source, MemberValue&& member) {
    if (!source.step(open_brace)) return false;
    for (bool first = true;; first = false) {
        Member next;
        if (!source.step([&](std::string_view text) {
                next = next_member(text, first);
                return next.taken;
            })) {
            return false;
        }
        if (next.closed) return true;
        if (!member(next.key)) return false;
    }
}

}  // namespace vorak::json::plain
