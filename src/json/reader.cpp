/*
 * Reads JSON through one cursor, `p_`, that moves towards `end_`, and either builds nlohmann
 * values or only checks the text and passes over it; a template flag picks between the two, so
 * both share one control flow. Each step peeks at the next token, decides by it, and recurses for
 * nested arrays and objects while a depth counter limits the nesting. The first fault ends the
 * reading: it is thrown as a `ReadFault` holding a byte offset, and `error_of` turns that offset
 * into line and column afterwards. Numbers and strings are decoded straight from the input bytes.
 */
#include "json/reader.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "json/number_text.hpp"
#include "json/utf8.hpp"
#include "json/words.hpp"

namespace vorak::json {
namespace {

// The text chosen tells what was open when the input ended. Input that stops right after a comma
// counts as a missing value, input that stops before one as an unfinished list or object.
constexpr std::string_view eof_value = "EOF while parsing a value";
constexpr std::string_view eof_string = "EOF while parsing a string";
constexpr std::string_view eof_list = "EOF while parsing a list";
constexpr std::string_view eof_object = "EOF while parsing an object";
constexpr std::string_view invalid_number = "invalid number";
constexpr std::string_view lone_leading_surrogate = "lone leading surrogate in hex escape";

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// The -1 for anything else lets `hex_escape` test the sign before it widens the digit to unsigned.
int hex_digit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// For a number text that from_chars found out of range: true when its
// magnitude is at least 1, which makes it an overflow rather than an
// underflow to zero.
bool magnitude_at_least_one(const char* p, const char* end) noexcept {
    // The text has already passed the grammar of `read_number`, so a digit surely stands here and
    // no bounds check is needed.
    if (*p == '-') ++p;
    long long integer_digits = 0;
    if (*p == '0') {
        ++p;
    } else {
        while (p < end && is_digit(*p)) ++integer_digits, ++p;
    }
    // Zeros after the point count only while no nonzero digit has been met: "0.00123" has two, so
    // its first significant digit stands at 10^-3.
    long long leading_zeros = 0;
    if (p < end && *p == '.') {
        ++p;
        bool nonzero = integer_digits > 0;
        while (p < end && is_digit(*p)) {
            if (!nonzero) {
                if (*p == '0') ++leading_zeros;
                else nonzero = true;
            }
            ++p;
        }
    }
    long long exponent = 0;
    bool negative_exponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) negative_exponent = *p++ == '-';
        // Saturating keeps a very long exponent from overflowing the integer, while leaving it
        // large enough to decide the sign of the result.
        constexpr long long saturated = 1'000'000'000'000LL;
        while (p < end && is_digit(*p)) {
            exponent = std::min(exponent * 10 + (*p - '0'), saturated);
            ++p;
        }
    }
    if (negative_exponent) exponent = -exponent;
    // The exponent the number would have in scientific notation. "123e400" gives 3 - 1 + 400 =
    // 402, an overflow; "0.001e-400" gives -400 - 2 - 1 = -403, an underflow.
    const long long scientific = integer_digits > 0 ? integer_digits - 1 + exponent : exponent - leading_zeros - 1;
    return scientific >= 0;
}

}  // namespace

// The path starts empty; `error_of` expects its innermost step first.
void Reader::fail_at(std::size_t offset, ErrorCategory category, std::string message) const {
    throw ReadFault{category, std::move(message), offset, {}};
}

void Reader::fail(ErrorCategory category, std::string message) const {
    fail_at(offset(), category, std::move(message));
}

// For faults found after the offending byte was taken: the cursor already stands behind it.
void Reader::fail_syntax(std::string_view message) const {
    fail_at(offset(), ErrorCategory::syntax, std::string(message));
}

// For faults found while the offending byte is only peeked at. Counting it gives the same offset
// as if it had been taken: the `x` in "[1 x" stands at offset 3 and is reported as 4, which is
// also its column. At the end of input there is no byte to count.
void Reader::fail_syntax_at_peek(std::string_view message) const {
    fail_at(p_ < end_ ? offset() + 1 : offset(), ErrorCategory::syntax, std::string(message));
}

void Reader::fail_data(std::string message) const {
    fail_at(offset(), ErrorCategory::data, std::move(message));
}

// Indentation runs of spaces go a word at a time; other blanks one by one.
void Reader::skip_blanks() noexcept { p_ = words::skip_blanks(p_, end_); }

void Reader::read_value(nlohmann::json& out) { value<true>(&out); }

// The null pointer is never followed, as each use of it sits behind the template flag.
void Reader::skip_value() { value<false>(nullptr); }

// Literals and strings have their first byte taken here, while brackets are left for
// `array_elements` and `object_members`, which check the depth before taking them.
template <bool Build>
void Reader::value(nlohmann::json* out) {
    const int c = peek_token();
    switch (c) {
    case -1:
        // This throws, so control does not run on into the next case.
        fail_syntax_at_peek(eof_value);
    case 'n':
        eat();
        read_ident("ull");
        if constexpr (Build) *out = nullptr;
        return;
    case 't':
        eat();
        read_ident("rue");
        if constexpr (Build) *out = true;
        return;
    case 'f':
        eat();
        read_ident("alse");
        if constexpr (Build) *out = false;
        return;
    case '"':
        eat();
        // The value becomes an empty string first, so the text is decoded straight into its
        // storage and `get_ptr` finds the matching type.
        if constexpr (Build) {
            *out = nlohmann::json(nlohmann::json::value_t::string);
            string_body<true>(out->get_ptr<std::string*>());
        } else {
            string_body<false>(nullptr);
        }
        return;
    case '[':
        array_elements<Build>(out);
        return;
    case '{':
        object_members<Build>(out);
        return;
    default:
        break;
    }
    // Guarantees what `read_number` relies on: the cursor stands on a minus or a digit.
    if (c != '-' && !is_digit(static_cast<char>(c))) fail_syntax_at_peek("expected value");
    // A skipped number is read in full too, so a malformed or overflowing one is a fault even
    // where its value is not wanted.
    const Number number = read_number();
    if constexpr (Build) {
        switch (number.kind) {
        case Number::Kind::unsigned_integer:
            *out = number.unsigned_value;
            break;
        case Number::Kind::signed_integer:
            *out = number.signed_value;
            break;
        case Number::Kind::floating:
            *out = number.float_value;
            break;
        }
    }
}

// A skipped value is read over as a whole: the path of a fault inside it ends
// at the member that holds it.
template <bool Build>
void Reader::object_members(nlohmann::json* out) {
    // The depth is checked while the brace is still untaken, since the fault is reported as at a
    // peeked byte.
    open_nesting();
    eat();
    nlohmann::json::object_t* object = nullptr;
    if constexpr (Build) {
        *out = nlohmann::json(nlohmann::json::value_t::object);
        object = out->get_ptr<nlohmann::json::object_t*>();
    }
    bool first = true;
    std::string key;
    for (;;) {
        bool more = false;
        if constexpr (Build) {
            in_key([&] { more = next_key(first, key); });
            if (!more) break;
            // Keys usually come in order: the hint makes those inserts cheap.
            // A repeated key finds its slot again and the later value wins.
            auto slot = object->try_emplace(object->end(), std::move(key));
            // The name comes from the slot because `key` may have been moved from. The slot stays
            // valid during the recursion, which changes only its value.
            in_member(slot->first, [&] {
                read_colon();
                value<true>(&slot->second);
            });
            // After an insert the key is moved from, after a repeat it still holds its text;
            // either way the next round starts empty.
            key.clear();
        } else {
            // The key is checked but not kept, so repeats go unnoticed here.
            more = key_phase<false>(first, nullptr);
            if (!more) break;
            read_colon();
            value<false>(nullptr);
        }
    }
    // `key_phase` saw the closing brace but left it in place; it is taken here.
    peek_token();
    eat();
    close_nesting();
}

template <bool Build>
void Reader::array_elements(nlohmann::json* out) {
    open_nesting();
    eat();
    nlohmann::json::array_t* array = nullptr;
    if constexpr (Build) {
        *out = nlohmann::json(nlohmann::json::value_t::array);
        array = out->get_ptr<nlohmann::json::array_t*>();
    }
    bool first = true;
    for (std::size_t index = 0;; ++index) {
        bool more = false;
        if constexpr (Build) {
            // The search for the separator runs under the index too, so a fault such as a trailing
            // comma belongs to the element that was expected there.
            in_element(index, [&] {
                more = next_element(first);
                // The new element is filled in place. Its reference is used only until this value
                // is read, before a later `emplace_back` can move the elements.
                if (more) value<true>(&array->emplace_back());
            });
        } else {
            more = next_element(first);
            if (more) value<false>(nullptr);
        }
        if (!more) break;
    }
    peek_token();
    eat();
    close_nesting();
}

// The opening quote must have been taken already; the same holds for `append_string_body`, which
// keeps what `out` holds.
void Reader::read_string_body(std::string& out) {
    out.clear();
    string_body<true>(&out);
}

void Reader::append_string_body(std::string& out) { string_body<true>(&out); }

// Alternates between a run of plain bytes, appended as one block, and the single byte that ended
// it: a quote finishes the text, a backslash goes to `escape`, and what remains is a fault.
template <bool Decode>
void Reader::string_body(std::string* out) {
    // When appending, `out` may already hold other text; the UTF-8 check below must cover only
    // what this call adds.
    const std::size_t start = Decode ? out->size() : 0;
    // Gathers the bits of the raw bytes, so that pure ASCII text can do without the UTF-8 check.
    std::uint64_t high_bits = 0;
    for (;;) {
        const char* run = p_;
        // Whole words of plain characters, then byte by byte from the
        // first byte that ends the run.
        if constexpr (words::available) p_ = words::skip_plain(p_, end_, high_bits);
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (words::ends_plain_run(c)) break;
            high_bits |= c;
            ++p_;
        }
        // The run goes in before its ending byte is handled, which keeps decoded escapes in their
        // place.
        if constexpr (Decode) out->append(run, static_cast<std::size_t>(p_ - run));
        if (p_ == end_) fail_syntax(eof_string);
        const char c = *p_++;
        if (c == '"') break;
        if (c == '\\') {
            escape(Decode ? out : nullptr);
            continue;
        }
        fail_syntax("control character (\\u0000-\\u001F) found while parsing a string");
    }
    if constexpr (Decode) {
        // Checked once over the whole decoded text, so the fault is placed behind the closing
        // quote and not at the bad byte.
        if (mode_ == ReadMode::body && (high_bits & words::high_bits) != 0 &&
            !is_valid_utf8(std::string_view(*out).substr(start))) {
            fail_syntax("invalid unicode code point");
        }
    }
}

// After a backslash. Without `out` the escape is only checked, as for a
// skipped value.
void Reader::escape(std::string* out) {
    if (p_ == end_) fail_syntax(eof_string);
    const char c = *p_++;
    char decoded = 0;
    switch (c) {
    case '"': decoded = '"'; break;
    case '\\': decoded = '\\'; break;
    case '/': decoded = '/'; break;
    case 'b': decoded = '\b'; break;
    case 'f': decoded = '\f'; break;
    case 'n': decoded = '\n'; break;
    case 'r': decoded = '\r'; break;
    case 't': decoded = '\t'; break;
    case 'u': {
        // The four hex digits are required even in a skipped value; how surrogates pair up is
        // judged only when decoding.
        const unsigned first = hex_escape();
        if (!out) return;
        // A trailing surrogate cannot come first.
        if (first >= 0xDC00 && first <= 0xDFFF) fail_syntax("invalid unicode code point");
        if (first < 0xD800 || first > 0xDBFF) {
            append_utf8(*out, first);
            return;
        }
        if (p_ == end_) fail_syntax(eof_string);
        if (*p_ != '\\') fail_syntax_at_peek(lone_leading_surrogate);
        ++p_;
        if (p_ == end_) fail_syntax(eof_string);
        if (*p_ != 'u') fail_syntax_at_peek(lone_leading_surrogate);
        ++p_;
        const unsigned second = hex_escape();
        if (second < 0xDC00 || second > 0xDFFF) fail_syntax(lone_leading_surrogate);
        append_utf8(*out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
        return;
    }
    default:
        fail_syntax("invalid escape");
    }
    if (out) *out += decoded;
}

unsigned Reader::hex_escape() {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p_ == end_) fail_syntax(eof_string);
        const int digit = hex_digit(*p_);
        // The bad digit is still untaken, hence the fault at the peeked byte.
        if (digit < 0) fail_syntax_at_peek("unexpected end of hex escape");
        ++p_;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

// Checks the grammar and gathers the digits in one pass, then takes the cheapest exact route: an
// integer, one floating-point operation, or `from_chars` over the same text. The cursor must stand
// on a minus or a digit.
Number Reader::read_number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) {
        ++p_;
        if (p_ == end_) fail_syntax(eof_value);
        if (!is_digit(*p_)) {
            // Taken first so that the fault's offset counts it.
            ++p_;
            fail_syntax(invalid_number);
        }
    }
    // The digits are gathered into one integer as long as it holds them, so
    // that most floats need no general conversion (below).
    // Nineteen digits always fit; the twentieth is checked.
    constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t significand = 0;
    int significant_digits = 0;
    bool too_long = false;
    // Takes integer and fraction digits alike. The largest value, 18446744073709551615, passes:
    // its first nineteen digits equal (limit - 5) / 10. With a final 6 the quotient is one smaller
    // and the number is too long.
    auto gather = [&](char c) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (significant_digits < 19) {
            significand = significand * 10 + digit;
            // Leading zeros leave the significand at 0 and so use up none of the nineteen digits.
            significant_digits += significand != 0;
        } else if (!too_long && significand <= (limit - digit) / 10) {
            significand = significand * 10 + digit;
            ++significant_digits;
        } else {
            too_long = true;
        }
    };
    if (*p_ == '0') {
        ++p_;
        // A leading zero must be the whole integer part, so "01" is a fault.
        if (p_ < end_ && is_digit(*p_)) fail_syntax_at_peek(invalid_number);
    } else {
        while (p_ < end_ && is_digit(*p_)) gather(*p_++);
    }
    bool is_float = false;
    // The power of ten that scales the gathered digits: "12.5" becomes 125 with -1, and "1.5e3"
    // becomes 15 with -1 + 3 = 2.
    int exponent10 = 0;
    if (p_ < end_ && *p_ == '.') {
        ++p_;
        const char* fraction = p_;
        while (p_ < end_ && is_digit(*p_)) {
            gather(*p_++);
            --exponent10;
        }
        // At least one digit must follow the point.
        if (p_ == fraction) fail_syntax_at_peek(p_ < end_ ? invalid_number : eof_value);
        is_float = true;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        bool negative_exponent = false;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) negative_exponent = *p_++ == '-';
        if (p_ == end_) fail_syntax(eof_value);
        if (!is_digit(*p_)) {
            ++p_;
            fail_syntax(invalid_number);
        }
        int written = 0;
        while (p_ < end_ && is_digit(*p_)) {
            // The cap keeps the `int` from overflowing; `from_chars` reads the exponent from the
            // text itself.
            written = std::min(written * 10 + (*p_++ - '0'), 100000);
        }
        exponent10 += negative_exponent ? -written : written;
        is_float = true;
    }
    Number number;
    if (!is_float && !too_long) {
        if (!negative) {
            number.kind = Number::Kind::unsigned_integer;
            number.unsigned_value = significand;
            return number;
        }
        constexpr std::uint64_t most_negative = std::uint64_t{1} << 63;
        // Zero is left out so that "-0" goes on to become -0.0 and keeps its sign.
        if (significand != 0 && significand <= most_negative) {
            number.kind = Number::Kind::signed_integer;
            // The magnitude 2^63 does not fit a signed integer, so it cannot be converted and
            // negated like the others.
            number.signed_value = significand == most_negative ? std::numeric_limits<std::int64_t>::min()
                                                               : -static_cast<std::int64_t>(significand);
            return number;
        }
        // "-0" and integers below the signed range are floats.
    }
    number.kind = Number::Kind::floating;
    // An integer of at most 53 bits times or over an exact power of ten is a
    // single rounding, hence the correctly rounded value.
    static constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // The exponent range also keeps the table index within 0 to 22. "12.5" ends as 125 / 10.
    if (!too_long && significand <= (std::uint64_t{1} << 53) && exponent10 >= -22 && exponent10 <= 22) {
        double value = static_cast<double>(significand);
        value = exponent10 < 0 ? value / exact_powers[-exponent10] : value * exact_powers[exponent10];
        number.float_value = negative ? -value : value;
        return number;
    }
    number.kind = Number::Kind::floating;
    // Reached by long significands and large exponents, such as "1e300". The text from `start`
    // includes the minus sign.
    const auto [end, ec] = std::from_chars(start, p_, number.float_value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // `from_chars` reports overflow and underflow alike and leaves the value unset. "1e400" is
        // a fault, while "-1e-400" becomes -0.0.
        if (magnitude_at_least_one(start, p_)) fail_syntax("number out of range");
        number.float_value = negative ? -0.0 : 0.0;
    }
    return number;
}

// Expects the first letter to be taken already. Each byte is taken before it is compared, so a
// fault counts the wrong one. What follows the word is not looked at: in "nullx" the `x` is left
// for the next step.
void Reader::read_ident(std::string_view rest) {
    for (const char expected : rest) {
        if (p_ == end_) fail_syntax(eof_value);
        if (*p_++ != expected) fail_syntax("expected ident");
    }
}

// Reads a scalar to its end to describe it, so a syntax fault inside it is reported instead of the
// type fault.
void Reader::fail_invalid_type(std::string_view expected) {
    const int c = peek_token();
    std::string found;
    switch (c) {
    case 'n':
        eat();
        read_ident("ull");
        found = "null";
        break;
    case 't':
        eat();
        read_ident("rue");
        found = "boolean `true`";
        break;
    case 'f':
        eat();
        read_ident("alse");
        found = "boolean `false`";
        break;
    case '"': {
        eat();
        std::string text;
        string_body<true>(&text);
        found = describe_string(text);
        break;
    }
    case '[':
        // Lists and objects are named without being read, so the offset stays at their opening
        // bracket; for scalars it lies behind the value.
        found = "sequence";
        break;
    case '{':
        found = "map";
        break;
    default:
        if (c != '-' && !is_digit(static_cast<char>(c))) fail_syntax_at_peek("expected value");
        found = describe_number(read_number());
        break;
    }
    fail_data(fmt::format("invalid type: {}, expected {}", found, expected));
}

void Reader::open_nesting() {
    // Counting down before the test means a counter of 3 allows two open levels and fails at the
    // third.
    if (--remaining_depth_ == 0) fail_syntax_at_peek("recursion limit exceeded");
}

bool Reader::next_key(bool& first, std::string& key) {
    key.clear();
    return key_phase<true>(first, &key);
}

// The key lands behind what the pool already holds, so its start is the size the pool had before
// the call.
bool Reader::next_key_appending(bool& first, std::string& pool) { return key_phase<true>(first, &pool); }

// Answers true with the cursor behind the key's closing quote, or false with the closing brace
// still in place. `first` must be true before the first call and is cleared here. A comma before
// the first member is not accepted as a separator and ends in the fault about the key.
template <bool Decode>
bool Reader::key_phase(bool& first, std::string* key) {
    stop_if_asked();
    int c = peek_token();
    if (c == '}') return false;
    if (c == ',' && !first) {
        eat();
        c = peek_token();
    } else if (c == -1) {
        fail_syntax_at_peek(eof_object);
    } else if (!first) {
        fail_syntax_at_peek("expected `,` or `}`");
    }
    first = false;
    if (c == '"') {
        eat();
        if constexpr (Decode) {
            string_body<true>(key);
        } else {
            string_body<false>(nullptr);
        }
        return true;
    }
    // An empty object has returned above, so a brace here follows a comma.
    if (c == '}') fail_syntax_at_peek("trailing comma");
    if (c == -1) fail_syntax_at_peek(eof_value);
    fail_syntax_at_peek("key must be a string");
}

void Reader::read_colon() {
    const int c = peek_token();
    if (c == ':') {
        eat();
        return;
    }
    if (c == -1) fail_syntax_at_peek(eof_object);
    fail_syntax_at_peek("expected `:`");
}

// Leaves the element's first byte in place for the caller to read. A comma before the first
// element also answers true, and `value` then reports it as "expected value".
bool Reader::next_element(bool& first) {
    stop_if_asked();
    int c = peek_token();
    if (c == ']') return false;
    if (c == ',' && !first) {
        eat();
        c = peek_token();
    } else if (c == -1) {
        fail_syntax_at_peek(eof_list);
    } else if (!first) {
        fail_syntax_at_peek("expected `,` or `]`");
    }
    first = false;
    if (c == ']') fail_syntax_at_peek("trailing comma");
    if (c == -1) fail_syntax_at_peek(eof_value);
    return true;
}

void Reader::expect_end() {
    if (peek_token() != -1) fail_syntax_at_peek("trailing characters");
}

JsonReadError Reader::error_of(ReadFault fault) const {
    JsonReadError error;
    error.category = fault.category;
    error.message = std::move(fault.message);
    // The offset is clamped to the input, so the view cannot reach past its end.
    const std::string_view before(begin_, std::min<std::size_t>(fault.offset, static_cast<std::size_t>(end_ - begin_)));
    const std::size_t last_line_feed = before.rfind('\n');
    const std::size_t line_start = last_line_feed == std::string_view::npos ? 0 : last_line_feed + 1;
    error.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    error.column = before.size() - line_start;
    if (mode_ == ReadMode::body) {
        // The steps were gathered from the inside out; they are turned round so that the path
        // starts at the root.
        error.path.assign(std::make_move_iterator(fault.reversed_path.rbegin()),
                          std::make_move_iterator(fault.reversed_path.rend()));
    }
    return error;
}

// The kind shows in the text: 5 reads as "integer `5`", while 5.0 and "-0" read as "floating point
// `5.0`" and "floating point `-0.0`".
std::string describe_number(const Number& number) {
    std::string out;
    switch (number.kind) {
    case Number::Kind::unsigned_integer:
        out = "integer `";
        append_unsigned(out, number.unsigned_value);
        break;
    case Number::Kind::signed_integer:
        out = "integer `";
        append_signed(out, number.signed_value);
        break;
    case Number::Kind::floating:
        out = "floating point `";
        append_float(out, number.float_value);
        break;
    }
    out += '`';
    return out;
}

// Quotes, backslashes and control characters escaped the way the fault texts
// have always shown them: \" \\ \t \r \n \0 and \u{hex} for the rest.
std::string describe_string(std::string_view text) {
    std::string out = "string \"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\t': out += "\\t"; continue;
        case '\r': out += "\\r"; continue;
        case '\n': out += "\\n"; continue;
        case '\0': out += "\\0"; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += fmt::format("\\u{{{:x}}}", c);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // C1 control characters, U+0080 to U+009F.
            out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(text[i + 1]));
            ++i;
        } else {
            // The bytes of other multi-byte characters pass through one at a time, unchanged.
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

}  // namespace vorak::json
