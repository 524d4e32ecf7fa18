/*
 * Builds, searches, copies, compares and converts a JSON answer value, whose kind_ tells which
 * member of a union is alive. A text, array or object is therefore started by placement new, and
 * the functions here test kind_ before they touch the union. An object's members stay sorted by
 * name, no name twice: the braced-list constructor sorts them, the non-const operator[] inserts in
 * place, and lookups and equality count on that order. Conversions from and to nlohmann::json
 * recurse through nested values, so the result shares no storage with its source.
 */
#include "json/answer.hpp"

#include <algorithm>
#include <limits>
#include <ostream>
#include <stdexcept>

#include <fmt/format.h>

#include "json/writer.hpp"

namespace vorak::json {
namespace {

using Members = std::vector<AnswerMember>;

// The byte order of names (that of std::string), inline: names mostly differ early.
bool name_less(std::string_view a, std::string_view b) noexcept {
    // Bytes are compared as unsigned because plain char may be signed, which would put bytes from
    // 0x80 up before the ASCII letters. When one name is a prefix of the other the shorter comes
    // first: "bid" before "bids".
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
}

// Where `key` belongs among members kept in ascending order of their names;
// `found` when a member of that name is there.
struct Place {
    // An iterator into the object's own block, so it holds only until members are added or the
    // block moves.
    Members::iterator at;
    bool found;
};

// The first member whose name is not below `key`.
template <class Range>
auto first_not_below(Range& members, std::string_view key) {
    // A binary search, right only while the members are sorted by name_less. As a template it
    // serves both the mutable search of place_of and the const one of find.
    return std::lower_bound(members.begin(), members.end(), key, [](const AnswerMember& member, std::string_view name) {
        return name_less(member.key.view(), name);
    });
}

// With members "a" and "c", the key "d" gives the end without a search, "b" gives the position of
// "c" with found false, and "c" gives the same position with found true. Inserting at the returned
// position keeps the order.
Place place_of(Members& members, std::string_view key) {
    // Members are mostly added in ascending order: the end is checked first.
    if (members.empty() || name_less(members.back().key.view(), key)) return {members.end(), false};
    auto at = first_not_below(members, key);
    return {at, at != members.end() && at->key.view() == key};
}

// One shared null with static storage, so that a lookup that finds nothing can still return a
// reference.
const Answer null_answer;

}  // namespace

// Called by the Text constructor for more than kInline bytes, after it has narrowed the length
// into the 32-bit size_. The check is what stops a longer text from being kept with a wrapped
// length. large_ is set last, once heap_ owns a block that release() can delete.
void Text::assign_large(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("answer text too long");
    heap_ = new char[text.size()];
    std::memcpy(heap_, text.data(), text.size());
    large_ = true;
}

// pair_ stays false here, so a list holding such an entry becomes an array, with this array of two
// as one element.
Entry::Entry(Answer first, Answer second) : value_(Answer::array()) {
    value_.push_back(std::move(first));
    value_.push_back(std::move(second));
}

Answer::Answer(std::initializer_list<Entry> entries) : kind_(Kind::null) {
    // An empty list passes this test too and gives an empty object.
    const bool object = std::all_of(entries.begin(), entries.end(), [](const Entry& e) { return e.pair_; });
    if (object) {
        // The union member has to exist before kind_ names it, since assignment and destruction go
        // by kind_.
        new (&object_) Members();
        kind_ = Kind::object;
        // Room for one member more: run_model adds the task to every answer.
        object_.reserve(entries.size() + 1);
        // The entries in order of their names, a name given twice in list
        // order (a stable insertion sort: lists are short); each is then
        // moved into its place once.
        constexpr std::size_t kOnStack = 64;
        // The sort moves pointers rather than entries; lists of up to 64 entries need no
        // allocation for it.
        const Entry* on_stack[kOnStack];
        std::vector<const Entry*> on_heap;
        const Entry** order = on_stack;
        if (entries.size() > kOnStack) {
            on_heap.resize(entries.size());
            order = on_heap.data();
        }
        std::size_t n = 0;
        for (const Entry& entry : entries) {
            std::size_t at = n++;
            // Strictly less, so an entry stops behind an earlier one of equal name. The names b,
            // a, b end up as a, first b, second b, and the loop below then skips the second b.
            while (at > 0 && name_less(entry.key_.view(), order[at - 1]->key_.view())) {
                order[at] = order[at - 1];
                --at;
            }
            order[at] = &entry;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Entry& entry = *order[i];
            // Of a name given twice the first value counts.
            if (!object_.empty() && object_.back().key.view() == entry.key_.view()) continue;
            // Moving out of a const entry works because key_ and value_ are mutable. The entry's
            // name must not be read after this.
            object_.emplace_back(std::move(entry.key_), std::move(entry.value_));
        }
        return;
    }
    new (&array_) std::vector<Answer>();
    kind_ = Kind::array;
    append_elements(entries);
}

// Reached for lists that are not objects and from array(entries). For {{"a", 1}, 2} the first
// entry is a pair and the second is not, which gives [["a", 1], 2].
void Answer::append_elements(std::initializer_list<Entry> entries) {
    array_.reserve(array_.size() + entries.size());
    for (const Entry& entry : entries) {
        // A pair in a list that is no object is an array of two.
        array_.push_back(entry.pair_ ? Answer{Answer(entry.key_.view()), std::move(entry.value_)}
                                     : std::move(entry.value_));
    }
}

// kind_ starts as null so that the move assignments below find nothing to release. Arrays and
// objects first become empty containers, then each child is converted by this same constructor.
Answer::Answer(const nlohmann::json& value) : kind_(Kind::null) {
    switch (value.type()) {
    case nlohmann::json::value_t::boolean: *this = Answer(value.get<bool>()); break;
    case nlohmann::json::value_t::number_integer: *this = Answer(value.get<std::int64_t>()); break;
    case nlohmann::json::value_t::number_unsigned: *this = Answer(value.get<std::uint64_t>()); break;
    case nlohmann::json::value_t::number_float: *this = Answer(value.get<double>()); break;
    case nlohmann::json::value_t::string: *this = Answer(value.get_ref<const std::string&>()); break;
    case nlohmann::json::value_t::array:
        *this = array();
        array_.reserve(value.size());
        for (const nlohmann::json& element : value) array_.emplace_back(element);
        break;
    case nlohmann::json::value_t::object:
        *this = object();
        object_.reserve(value.size());
        // nlohmann's objects are in ascending order of their names already.
        for (const auto& [key, member] : value.items()) object_.push_back(AnswerMember{Text(key), Answer(member)});
        break;
    default: break;  // null, and the binary and discarded values that never come out of this system
    }
}

// Skips the all-pairs test of the braced-list constructor, so array({{"a", 1}}) is [["a", 1]] and
// not an object.
Answer Answer::array(std::initializer_list<Entry> entries) {
    Answer out = array();
    out.append_elements(entries);
    return out;
}

// A deep copy: text, array and object are copy-constructed in raw union storage, and nested
// answers come back through this constructor.
Answer::Answer(const Answer& other) : kind_(other.kind_) {
    switch (kind_) {
    case Kind::null: break;
    case Kind::boolean: boolean_ = other.boolean_; break;
    case Kind::signed_number: signed_ = other.signed_; break;
    case Kind::unsigned_number: unsigned_ = other.unsigned_; break;
    case Kind::float_number: float_ = other.float_; break;
    case Kind::text: new (&text_) Text(other.text_); break;
    case Kind::array: new (&array_) std::vector<Answer>(other.array_); break;
    case Kind::object: new (&object_) Members(other.object_); break;
    }
}

Answer& Answer::operator=(const Answer& other) {
    // The copy is complete before the old value is released. A copy that throws leaves this answer
    // as it was, and an answer may be assigned one of its own elements.
    if (this != &other) *this = Answer(other);
    return *this;
}

// Adding a member can shift or reallocate the block, so references and spans obtained earlier from
// this object must not be used after it. Kinds other than null and object throw.
Answer& Answer::operator[](std::string_view key) {
    if (kind_ == Kind::null) *this = object();
    if (kind_ != Kind::object) wrong_kind("an object");
    const Place place = place_of(object_, key);
    if (place.found) return place.at->value;
    return object_.insert(place.at, AnswerMember{Text(key), Answer()})->value;
}

// The value is taken by copy or move before the array grows, so an element of this same array may
// be passed.
void Answer::push_back(Answer value) {
    if (kind_ == Kind::null) *this = array();
    if (kind_ != Kind::array) wrong_kind("an array");
    array_.push_back(std::move(value));
}

std::size_t Answer::size() const noexcept {
    switch (kind_) {
    case Kind::null: return 0;
    case Kind::array: return array_.size();
    case Kind::object: return object_.size();
    default: return 1;
    }
}

// The span looks into this answer's own storage and lasts only until the members change or the
// answer goes away.
std::span<const AnswerMember> Answer::items() const noexcept {
    if (kind_ != Kind::object) return {};
    return object_;
}

std::span<const Answer> Answer::elements() const noexcept {
    if (kind_ != Kind::array) return {};
    return array_;
}

const Answer* Answer::find(std::string_view key) const noexcept {
    if (kind_ != Kind::object) return nullptr;
    auto at = first_not_below(object_, key);
    // The search yields the first name not below the key, which may be a greater one, so equality
    // is still checked.
    return at != object_.end() && at->key.view() == key ? &at->value : nullptr;
}

// Because a miss gives a null answer instead of throwing, lookups can be chained: when "x" is
// missing, a["x"]["y"] is null as well. Nothing is added, unlike in the non-const overload.
const Answer& Answer::operator[](std::string_view key) const noexcept {
    const Answer* found = find(key);
    return found != nullptr ? *found : null_answer;
}

// Unlike the lookup by name this throws for a wrong kind or index. The non-const overload in the
// header forwards here.
const Answer& Answer::operator[](std::size_t index) const {
    if (kind_ != Kind::array) wrong_kind("an array");
    if (index >= array_.size()) throw std::out_of_range(fmt::format("no element {} in an array of {}", index, array_.size()));
    return array_[index];
}

nlohmann::json Answer::to_json() const {
    switch (kind_) {
    case Kind::null: return nullptr;
    case Kind::boolean: return boolean_;
    case Kind::signed_number: return signed_;
    case Kind::unsigned_number: return unsigned_;
    case Kind::float_number: return float_;
    case Kind::text: return std::string(text_.view());
    case Kind::array: {
        nlohmann::json out = nlohmann::json::array();
        for (const Answer& element : array_) out.push_back(element.to_json());
        return out;
    }
    case Kind::object: {
        nlohmann::json out = nlohmann::json::object();
        for (const AnswerMember& member : object_) out[std::string(member.key.view())] = member.value.to_json();
        return out;
    }
    }
    return nullptr;
}

void to_json(nlohmann::json& out, const Answer& value) { out = value.to_json(); }

bool operator==(const Answer& a, const Answer& b) noexcept {
    using Kind = Answer::Kind;
    if (a.is_number() && b.is_number() && a.kind_ != b.kind_) {
        if (a.is_number_float() || b.is_number_float()) {
            // The kinds differ and one is a float, so the other is an integer. It is compared as a
            // double: 1 equals 1.0, and 9007199254740993 equals 9007199254740992.0 because the
            // conversion rounds it.
            const Answer& whole = a.is_number_float() ? b : a;
            const double x = a.is_number_float() ? a.float_ : b.float_;
            return x == (whole.kind_ == Kind::signed_number ? static_cast<double>(whole.signed_)
                                                            : static_cast<double>(whole.unsigned_));
        }
        return static_cast<std::uint64_t>(a.signed_) == b.unsigned_;  // the same 64 bits either way round
    }
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
    case Kind::null: return true;
    case Kind::boolean: return a.boolean_ == b.boolean_;
    case Kind::signed_number: return a.signed_ == b.signed_;
    case Kind::unsigned_number: return a.unsigned_ == b.unsigned_;
    case Kind::float_number: return a.float_ == b.float_;
    case Kind::text: return a.text_.view() == b.text_.view();
    case Kind::array: return a.array_ == b.array_;
    case Kind::object:
        // Walking both objects in step is enough because both are sorted with unique names. The
        // form with both ends also returns false when the lengths differ.
        return std::equal(a.object_.begin(), a.object_.end(), b.object_.begin(), b.object_.end(),
                          [](const AnswerMember& x, const AnswerMember& y) { return x.key.view() == y.key.view() && x.value == y.value; });
    }
    return false;
}

void Answer::wrong_kind(const char* wanted) {
    throw std::domain_error(fmt::format("the answer value is not {}", wanted));
}

std::ostream& operator<<(std::ostream& out, const Answer& value) { return out << write_compact(value); }

}  // namespace vorak::json
