#pragma once
// Declarative record reading. A record is described once, by its name and
// its members in declaration order:
//
//   const json::RecordDescription<RegisterRequest>& describe_record(std::type_identity<RegisterRequest>) {
//       static const json::RecordDescription<RegisterRequest> d{"RegisterRequest", {
//           json::member("email", &RegisterRequest::email),
//           json::member("name", &RegisterRequest::name),
//       }};
//       return d;
//   }
//
// (declared next to the record so that it is found by argument-dependent
// lookup). The member's C++ type picks its reading (values.hpp): std::string,
// std::optional<T> (none when absent from the object form), std::uint32_t,
// std::uint64_t, std::int64_t, double, bool, nlohmann::json (any value),
// std::vector<nlohmann::json> (data rows built), json::Rows (data rows read
// only, rows.hpp), std::vector<T>, std::map or
// std::unordered_map from std::string to T, another described record, or a
// type with a ValueReader of its own. A third argument gives a default: a
// value, or a function returning one.
//
// A record reads from an object (keys byte for byte; others skipped; a key
// named twice is "duplicate field"; absent members settled in declaration
// order, the first required one "missing field") or from an array of its
// members' values in declaration order ("invalid length" when it ends before
// a member without default, "trailing characters" when it holds more).

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "json/error.hpp"
#include "json/reader.hpp"
#include "json/values.hpp"

namespace vorak::json {

// The member types whose values a quick check can pass over without
// building them: a text, a text or null, a list of texts.
enum class PlainForm { none, text, text_or_null, texts };

template <class T>
inline constexpr PlainForm plain_form = PlainForm::none;
template <>
inline constexpr PlainForm plain_form<std::string> = PlainForm::text;
template <>
inline constexpr PlainForm plain_form<std::optional<std::string>> = PlainForm::text_or_null;
template <>
inline constexpr PlainForm plain_form<std::vector<std::string>> = PlainForm::texts;

// One member, its type erased.
struct MemberSlot {
    std::string_view key;
    std::function<void(Reader&, void*)> read;
    std::function<void(void*)> fill_default;  // empty when the member is required
    bool none_when_absent = false;            // std::optional members, object form
    PlainForm plain = PlainForm::none;
};

struct RecordShape {
    std::string object_expecting;  // "struct Name"
    std::string array_expecting;   // "struct Name with N elements"
    std::vector<MemberSlot> members;
};

// Reads the record at the next token into `record` by its shape.
void read_record(Reader& reader, const RecordShape& shape, void* record);

// A quick check of a map from names to records at the next token, in the
// plain form a written file usually has: each record an object of its own
// members only, none twice and the required ones present, every value of a
// plain form, texts without escapes or control characters. Such a map is
// taken whole and true answered; for anything else nothing is taken and the
// answer is false, so that a full reading finds the fault, or passes what
// the check does not know.
bool take_plain_record_map(Reader& reader, const RecordShape& shape);

template <class R>
struct Member {
    MemberSlot slot;
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class R, class T>
Member<R> member(std::string_view key, T R::*field) {
    MemberSlot slot;
    slot.key = key;
    slot.read = [field](Reader& reader, void* record) { ValueReader<T>::read(reader, static_cast<R*>(record)->*field); };
    slot.none_when_absent = is_optional<T>::value;
    slot.plain = plain_form<T>;
    return {std::move(slot)};
}

template <class R, class T, class D>
Member<R> member(std::string_view key, T R::*field, D default_value) {
    Member<R> m = member(key, field);
    m.slot.none_when_absent = false;
    m.slot.fill_default = [field, default_value](void* record) {
        if constexpr (std::is_invocable_v<const D&>) {
            static_cast<R*>(record)->*field = default_value();
        } else {
            static_cast<R*>(record)->*field = default_value;
        }
    };
    return m;
}

template <class R>
class RecordDescription {
public:
    RecordDescription(std::string_view name, std::initializer_list<Member<R>> members) {
        shape_.object_expecting = "struct " + std::string(name);
        shape_.array_expecting = shape_.object_expecting + " with " + std::to_string(members.size()) +
                                 (members.size() == 1 ? " element" : " elements");
        for (const auto& m : members) shape_.members.push_back(m.slot);
    }
    const RecordShape& shape() const noexcept { return shape_; }

private:
    RecordShape shape_;
};

template <class T>
concept DescribedRecord = requires {
    { describe_record(std::type_identity<T>{}) } -> std::same_as<const RecordDescription<T>&>;
};

template <DescribedRecord R>
struct ValueReader<R> {
    static void read(Reader& reader, R& out) {
        read_record(reader, describe_record(std::type_identity<R>{}).shape(), &out);
    }
};

// A map from names to records of R read over: it passes and fails exactly as
// a std::map<std::string, R> reads, and keeps nothing. Plain maps are only
// checked; others are read whole and dropped.
template <DescribedRecord R>
struct CheckedRecordMap {};

template <DescribedRecord R>
struct ValueReader<CheckedRecordMap<R>> {
    static void read(Reader& reader, CheckedRecordMap<R>&) {
        if (take_plain_record_map(reader, describe_record(std::type_identity<R>{}).shape())) return;
        std::map<std::string, R> whole;
        ValueReader<std::map<std::string, R>>::read(reader, whole);
    }
};

// The value of a reading, or its fault.
template <class T>
class ReadResult {
public:
    ReadResult(T value) : state_(std::move(value)) {}                  // NOLINT: implicit by design
    ReadResult(JsonReadError error) : state_(std::move(error)) {}      // NOLINT: implicit by design

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const JsonReadError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, JsonReadError> state_;
};

// A reading stopped through `stop` (Reader) leaves as ReadStopped.
template <class T>
ReadResult<T> read_json(std::string_view input, ReadMode mode, const bool* stop = nullptr) {
    Reader reader(input, mode, stop);
    T value{};
    try {
        ValueReader<T>::read(reader, value);
        if (mode == ReadMode::text) reader.expect_end();
    } catch (ReadFault& fault) {
        return reader.error_of(std::move(fault));
    }
    return value;
}

// A whole text: the value and nothing but whitespace after it. Faults carry
// no path.
template <class T>
ReadResult<T> read_json_text(std::string_view text) {
    return read_json<T>(text, ReadMode::text);
}

// An HTTP request body: its first value, whatever follows; decoded texts
// must be valid UTF-8, and faults carry the path of the member concerned.
template <class T>
ReadResult<T> read_json_body(std::string_view body, const bool* stop = nullptr) {
    return read_json<T>(body, ReadMode::body, stop);
}

}  // namespace vorak::json
