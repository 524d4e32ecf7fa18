#pragma once
// The tokenizer under every JSON reading. It produces nlohmann::json values
// (objects in ascending byte order of their keys, numbers as unsigned, signed
// or float), or data rows in a read-only form of their own (rows.hpp), and
// raises faults with the texts and positions of the system's
// interface. Record readers (record.hpp) and custom member readers build on
// the operations below; a fault leaves the reading as a ReadFault exception,
// collecting path segments on its way out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/error.hpp"
#include "json/words.hpp"

namespace vorak::json {

// text: a whole text (standard input); body: an HTTP request body, whose
// decoded texts must be valid UTF-8 and whose faults carry a path.
enum class ReadMode { text, body };

// A fault on its way out of a reading. `offset` counts the bytes the reader
// had taken or looked at; the path is collected innermost first.
struct ReadFault {
    ErrorCategory category;
    std::string message;
    std::size_t offset;
    std::vector<PathSegment> reversed_path;
};

// A reading stopped by its caller (see Reader's `stop`), not a fault of the
// text: `offset` bytes had been taken.
struct ReadStopped {
    std::size_t offset;
};

// A JSON number as read: the kinds stay apart.
struct Number {
    enum class Kind { unsigned_integer, signed_integer, floating };
    Kind kind = Kind::unsigned_integer;
    std::uint64_t unsigned_value = 0;
    std::int64_t signed_value = 0;
    double float_value = 0.0;
};

// One reading has this many units of nesting; the record's own brace takes one.
inline constexpr int depth_budget = 128;

class Reader {
public:
    // While `*stop` is set (by the caller, from an allocation on the same
    // thread), the reading throws ReadStopped at its next array element or
    // object member, so that what it built is freed.
    Reader(std::string_view input, ReadMode mode, const bool* stop = nullptr) noexcept
        : begin_(input.data()), p_(input.data()), end_(input.data() + input.size()), mode_(mode), stop_(stop) {}

    ReadMode mode() const noexcept { return mode_; }

    // Skips blanks, tabs, line feeds and carriage returns; answers the next
    // byte without taking it, or -1 at the end of the input.
    int peek_token() noexcept {
        if (p_ < end_ && words::is_blank(*p_)) skip_blanks();
        return p_ < end_ ? static_cast<unsigned char>(*p_) : -1;
    }
    int peek() const noexcept { return p_ < end_ ? static_cast<unsigned char>(*p_) : -1; }
    void eat() noexcept { ++p_; }
    std::size_t offset() const noexcept { return static_cast<std::size_t>(p_ - begin_); }
    std::size_t remaining() const noexcept { return static_cast<std::size_t>(end_ - p_); }
    // The input from the next byte on, and taking `n` bytes of it: for a
    // quick check of a value whose form is known (record.hpp).
    std::string_view rest() const noexcept { return {p_, remaining()}; }
    void take(std::size_t n) noexcept { p_ += n; }
    // How many more levels of arrays and objects may open.
    int nesting_left() const noexcept { return remaining_depth_ - 1; }

    // Faults placed after what has been taken, or after the next byte too
    // (the one just looked at).
    [[noreturn]] void fail(ErrorCategory category, std::string message) const;
    [[noreturn]] void fail_syntax(std::string_view message) const;
    [[noreturn]] void fail_syntax_at_peek(std::string_view message) const;
    [[noreturn]] void fail_data(std::string message) const;

    // Reads the value at the next token. An existing `out` is replaced.
    void read_value(nlohmann::json& out);
    // Reads over the value at the next token (its texts are not decoded).
    void skip_value();

    // The opening quote has been taken: reads the rest of the string.
    void read_string_body(std::string& out);
    // The same, appending the decoded text to `out`.
    void append_string_body(std::string& out);
    // At '-' or a digit: reads a number.
    Number read_number();
    // The first letter of true, false or null has been taken; `rest` is the rest.
    void read_ident(std::string_view rest);

    // Describes the value at the next token (reading it when it is a scalar)
    // and fails with "invalid type: {}, expected {}"; "expected value" when
    // nothing that begins a value stands there.
    [[noreturn]] void fail_invalid_type(std::string_view expected);

    // Around every array and object: before its bracket is taken, and after
    // it is closed.
    void open_nesting();
    void close_nesting() noexcept { ++remaining_depth_; }

    // The member and element walk of objects and arrays. next_key answers
    // false at the closing brace (left in place) and otherwise reads the key;
    // its faults are faults in a key. next_element answers false at the
    // closing bracket (left in place) and otherwise stands before the element.
    bool next_key(bool& first, std::string& key);
    // next_key appending the key's decoded text to `pool`.
    bool next_key_appending(bool& first, std::string& pool);
    void read_colon();
    bool next_element(bool& first);

    // Run `read`, and put a segment on the path of any fault it raises.
    template <class F>
    static void in_member(std::string_view key, F&& read) {
        try {
            read();
        } catch (ReadFault& fault) {
            fault.reversed_path.push_back({PathSegment::Kind::member, std::string(key), 0});
            throw;
        }
    }
    template <class F>
    static void in_element(std::size_t index, F&& read) {
        try {
            read();
        } catch (ReadFault& fault) {
            fault.reversed_path.push_back({PathSegment::Kind::element, {}, index});
            throw;
        }
    }
    template <class F>
    static void in_key(F&& read) {
        try {
            read();
        } catch (ReadFault& fault) {
            fault.reversed_path.push_back({PathSegment::Kind::unknown_key, {}, 0});
            throw;
        }
    }

    // Walks the members of an object whose brace has been taken, up to the
    // closing brace (left in place): `member(key)` stands before each colon.
    template <class F>
    void for_each_key(F&& member) {
        bool first = true;
        std::string key;
        for (;;) {
            bool more = false;
            in_key([&] { more = next_key(first, key); });
            if (!more) return;
            member(key);
        }
    }

    // Text mode: only whitespace may follow the value.
    void expect_end();

    // The error that a fault becomes, with line and column; the path only in
    // body mode.
    JsonReadError error_of(ReadFault fault) const;

private:
    // Past the blanks at the current byte (indented text has many).
    void skip_blanks() noexcept;
    template <bool Build>
    void value(nlohmann::json* out);
    template <bool Build>
    void object_members(nlohmann::json* out);
    template <bool Build>
    void array_elements(nlohmann::json* out);
    template <bool Decode>
    bool key_phase(bool& first, std::string* key);
    template <bool Decode>
    void string_body(std::string* out);
    void escape(std::string* out);
    unsigned hex_escape();
    [[noreturn]] void fail_at(std::size_t offset, ErrorCategory category, std::string message) const;
    // Every element and member passes here: a tree grows by no other way.
    void stop_if_asked() const {
        if (stop_ != nullptr && *stop_) throw ReadStopped{offset()};
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    ReadMode mode_;
    const bool* stop_;
    int remaining_depth_ = depth_budget;
};

// The fault texts of the JSON kinds found where another was expected:
// "null", "boolean `true`", "integer `5`", "floating point `1.0`",
// "string \"a\"", "sequence", "map".
std::string describe_number(const Number& number);
std::string describe_string(std::string_view text);

}  // namespace vorak::json
