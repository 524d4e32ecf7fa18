#pragma once
// Answers built in code: JSON values laid out for building in a few
// instructions. An object keeps all its members in one block, in ascending
// byte order of their names (the order of every other object the system
// writes); an array keeps its elements in one block; a name or text of up to
// 16 bytes is kept inline. So an answer of twenty members and two nested
// objects costs three allocations, not one or more per member.
//
// The construction syntax is that of nlohmann::json:
//   Answer{{"call", 4.5}, {"greeks", std::move(greeks)}}   an object
//   Answer{1, 2, 3}                                         an array
//   Answer::object(), Answer::array()                       empty ones
// A braced list is an object when every element is a {name, value} pair,
// else an array; of a name given twice the first value counts.
// operator[] with a name makes null an object, push_back makes it an array.
// Numbers keep their kind (signed, unsigned, float) as nlohmann::json does,
// and an answer converts to nlohmann::json (and back) member for member.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <new>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// GCC 12 cannot follow the kind of a moved-from temporary answer to the
// union member it leaves alone, and warns of uninitialized reads that never
// happen when such a temporary is destroyed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace vorak::json {

// A member name or a string value: inline up to kInline bytes, else on the heap.
class Text {
public:
    static constexpr std::size_t kInline = 16;

    Text() noexcept : size_(0), large_(false) {}
    Text(std::string_view text) : size_(static_cast<std::uint32_t>(text.size())), large_(false) {  // NOLINT
        if (text.size() > kInline) assign_large(text);
        else if (!text.empty()) std::memcpy(small_, text.data(), text.size());
    }
    Text(const char* text) : Text(std::string_view(text)) {}         // NOLINT
    Text(const std::string& text) : Text(std::string_view(text)) {}  // NOLINT
    Text(const Text& other) : Text(other.view()) {}
    Text(Text&& other) noexcept : size_(other.size_), large_(other.large_) {
        std::memcpy(small_, other.small_, kInline);  // the inline bytes, or the heap pointer
        other.size_ = 0;
        other.large_ = false;
    }
    Text& operator=(const Text& other) {
        if (this != &other) *this = Text(other);
        return *this;
    }
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            release();
            new (this) Text(std::move(other));
        }
        return *this;
    }
    ~Text() { release(); }

    std::string_view view() const noexcept { return {large_ ? heap_ : small_, size_}; }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: implicit by design
    friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }

private:
    void assign_large(std::string_view text);
    void release() noexcept {
        if (large_) delete[] heap_;
    }

    union {
        char small_[kInline];
        char* heap_;
    };
    std::uint32_t size_;
    bool large_;
};

class Entry;
struct AnswerMember;
class Answer;

// nlohmann::json's hook: `nlohmann::json j = answer;` converts member for
// member. Declared before anything asks nlohmann whether it can.
void to_json(nlohmann::json& out, const Answer& value);

// A range whose values make answers (a Series, a list of texts), but not a
// text and not an nlohmann::json (which is a range of itself).
template <class R>
concept answer_range = std::ranges::input_range<const R&> && !std::convertible_to<const R&, std::string_view> &&
                       !std::same_as<std::remove_cvref_t<R>, Answer> &&
                       !nlohmann::detail::is_basic_json<std::remove_cvref_t<R>>::value &&
                       std::constructible_from<Answer, std::ranges::range_reference_t<const R&>>;

class Answer {
public:
    enum class Kind : std::uint8_t { null, boolean, signed_number, unsigned_number, float_number, text, array, object };

    Answer() noexcept : kind_(Kind::null) {}
    Answer(std::nullptr_t) noexcept : kind_(Kind::null) {}  // NOLINT: implicit by design
    template <class T>
        requires std::same_as<T, bool>
    Answer(T value) noexcept : kind_(Kind::boolean), boolean_(value) {}  // NOLINT
    template <std::integral T>
        requires(!std::same_as<T, bool> && std::is_signed_v<T>)
    Answer(T value) noexcept : kind_(Kind::signed_number), signed_(value) {}  // NOLINT
    template <std::integral T>
        requires(!std::same_as<T, bool> && std::is_unsigned_v<T>)
    Answer(T value) noexcept : kind_(Kind::unsigned_number), unsigned_(value) {}  // NOLINT
    template <std::floating_point T>
    Answer(T value) noexcept : kind_(Kind::float_number), float_(static_cast<double>(value)) {}  // NOLINT
    Answer(std::string_view text) : kind_(Kind::text), text_(text) {}                          // NOLINT
    Answer(const char* text) : Answer(std::string_view(text)) {}                               // NOLINT
    Answer(const std::string& text) : Answer(std::string_view(text)) {}                        // NOLINT
    Answer(std::initializer_list<Entry> entries);                                              // NOLINT
    // The same value as the general JSON value.
    Answer(const nlohmann::json& value);  // NOLINT: implicit by design
    // Any range of values that make answers (a Series, a list of texts) is an array.
    template <answer_range R>
    Answer(const R& values);  // NOLINT: implicit by design
    Answer(const Answer& other);
    Answer(Answer&& other) noexcept;
    Answer& operator=(const Answer& other);
    Answer& operator=(Answer&& other) noexcept;
    ~Answer() {
        if (kind_ >= Kind::text) release_heap();
    }

    static Answer array() { return Answer(Kind::array); }
    static Answer array(std::initializer_list<Entry> entries);
    static Answer object() { return Answer(Kind::object); }

    // ---- building ----
    // The member `key`, added as null when missing (null becomes an object).
    Answer& operator[](std::string_view key);
    Answer& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    // Element `index` of an array; std::out_of_range past its end.
    Answer& operator[](std::size_t index) { return const_cast<Answer&>(std::as_const(*this)[index]); }
    // One element more (null becomes an array).
    void push_back(Answer value);

    // ---- reading ----
    Kind kind() const noexcept { return kind_; }
    bool is_null() const noexcept { return kind_ == Kind::null; }
    bool is_boolean() const noexcept { return kind_ == Kind::boolean; }
    bool is_number() const noexcept {
        return kind_ == Kind::signed_number || kind_ == Kind::unsigned_number || kind_ == Kind::float_number;
    }
    bool is_number_integer() const noexcept {
        return kind_ == Kind::signed_number || kind_ == Kind::unsigned_number;
    }
    bool is_number_unsigned() const noexcept { return kind_ == Kind::unsigned_number; }
    bool is_number_float() const noexcept { return kind_ == Kind::float_number; }
    bool is_string() const noexcept { return kind_ == Kind::text; }
    bool is_array() const noexcept { return kind_ == Kind::array; }
    bool is_object() const noexcept { return kind_ == Kind::object; }

    // Members of an object, elements of an array; 1 for any other value but null.
    std::size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    // An object's members in order (none for any other value).
    std::span<const AnswerMember> items() const noexcept;
    // An array's elements (none for any other value); a range-for walks them.
    std::span<const Answer> elements() const noexcept;
    const Answer* begin() const noexcept { return elements().data(); }
    const Answer* end() const noexcept { return elements().data() + elements().size(); }
    // The member `key`, or nullptr when there is none.
    const Answer* find(std::string_view key) const noexcept;
    bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
    // The member `key`; null when missing.
    const Answer& operator[](std::string_view key) const noexcept;
    const Answer& operator[](const char* key) const noexcept { return (*this)[std::string_view(key)]; }
    const Answer& operator[](std::size_t index) const;

    bool boolean() const noexcept { return boolean_; }
    std::int64_t signed_number() const noexcept { return signed_; }
    std::uint64_t unsigned_number() const noexcept { return unsigned_; }
    double float_number() const noexcept { return float_; }
    std::string_view text() const noexcept { return text_.view(); }

    // The value as T: any number as an arithmetic type, a boolean as bool, a
    // text as std::string; std::domain_error for any other kind.
    template <class T>
    T get() const;

    // The same value as nlohmann::json (which converts an answer implicitly
    // through to_json above), and nlohmann's text of it.
    nlohmann::json to_json() const;
    std::string dump() const { return to_json().dump(); }

    // As nlohmann::json compares: numbers by value whatever their kind.
    friend bool operator==(const Answer& a, const Answer& b) noexcept;
    template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, Answer> && std::constructible_from<Answer, const T&>)
    friend bool operator==(const Answer& a, const T& b) {
        return a == Answer(b);
    }

private:
    explicit Answer(Kind container) noexcept;
    // The entries as elements of this array, in list order.
    void append_elements(std::initializer_list<Entry> entries);
    void release() noexcept {
        if (kind_ >= Kind::text) release_heap();
        kind_ = Kind::null;
    }
    void release_heap() noexcept;
    [[noreturn]] static void wrong_kind(const char* wanted);

    Kind kind_;
    union {
        bool boolean_;
        std::int64_t signed_;
        std::uint64_t unsigned_;
        double float_;
        Text text_;
        std::vector<Answer> array_;
        std::vector<AnswerMember> object_;
    };
};

struct AnswerMember {
    AnswerMember(Text&& name, Answer&& member) noexcept : key(std::move(name)), value(std::move(member)) {}

    Text key;
    Answer value;
};

// A member name as given: a text of any kind.
template <class K>
concept member_name = std::convertible_to<K, std::string_view>;

// One element of a braced list: a value, a {name, value} pair, or a pair of
// values that is itself an array ({{1.0, rho}, {rho, 1.0}}).
class Entry {
public:
    template <class T>
        requires std::constructible_from<Answer, T&&>
    Entry(T&& value) : value_(std::forward<T>(value)) {}  // NOLINT: implicit by design
    template <member_name K>
    Entry(K&& key, Answer value) : key_(std::string_view(key)), pair_(true), value_(std::move(value)) {}
    Entry(Answer first, Answer second);

private:
    friend class Answer;
    // The elements of a braced list are const; each is moved out once.
    mutable Text key_;
    bool pair_ = false;
    mutable Answer value_;
};

// An answer as its compact text (for test messages and the like).
std::ostream& operator<<(std::ostream& out, const Answer& value);

// ---- definitions ----

inline Answer::Answer(Kind container) noexcept : kind_(container) {
    if (container == Kind::array) new (&array_) std::vector<Answer>();
    else new (&object_) std::vector<AnswerMember>();
}

inline Answer::Answer(Answer&& other) noexcept : kind_(other.kind_) {
    switch (kind_) {
    case Kind::text: new (&text_) Text(std::move(other.text_)); break;
    case Kind::array: new (&array_) std::vector<Answer>(std::move(other.array_)); break;
    case Kind::object: new (&object_) std::vector<AnswerMember>(std::move(other.object_)); break;
    case Kind::boolean: boolean_ = other.boolean_; break;
    case Kind::signed_number: signed_ = other.signed_; break;
    case Kind::unsigned_number: unsigned_ = other.unsigned_; break;
    case Kind::float_number: float_ = other.float_; break;
    case Kind::null: break;
    }
    other.release();
}

inline Answer& Answer::operator=(Answer&& other) noexcept {
    if (this != &other) {
        release();
        new (this) Answer(std::move(other));
    }
    return *this;
}

inline void Answer::release_heap() noexcept {
    switch (kind_) {
    case Kind::text: text_.~Text(); break;
    case Kind::array: array_.~vector(); break;
    case Kind::object: object_.~vector(); break;
    default: break;
    }
}

template <answer_range R>
Answer::Answer(const R& values) : Answer(Kind::array) {
    if constexpr (std::ranges::sized_range<const R&>) array_.reserve(std::ranges::size(values));
    for (auto&& value : values) array_.emplace_back(value);
}

template <class T>
T Answer::get() const {
    if constexpr (std::same_as<T, std::string>) {
        if (kind_ != Kind::text) wrong_kind("a text");
        return std::string(text_.view());
    } else if constexpr (std::same_as<T, bool>) {
        if (kind_ != Kind::boolean) wrong_kind("a boolean");
        return boolean_;
    } else {
        static_assert(std::is_arithmetic_v<T>, "get<T>: T is a number type, bool or std::string");
        switch (kind_) {
        case Kind::signed_number: return static_cast<T>(signed_);
        case Kind::unsigned_number: return static_cast<T>(unsigned_);
        case Kind::float_number: return static_cast<T>(float_);
        default: wrong_kind("a number");
        }
    }
}

}  // namespace vorak::json

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
