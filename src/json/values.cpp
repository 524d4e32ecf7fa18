/*
 * Reads one JSON value into a C++ variable of the wanted type. Each reader peeks at the next token
 * and, if it cannot start that type, fails with the expected type's name. Numbers take two steps:
 * number_member parses the text, then the caller checks kind and range before converting. The code
 * relies on the fail calls not returning.
 */
#include "json/values.hpp"

#include <limits>

#include <fmt/format.h>

#include "json/number_text.hpp"

namespace vorak::json {
namespace {

constexpr std::string_view eof_value = "EOF while parsing a value";

// The number at the next token, or the fault for anything else.
Number number_member(Reader& reader, std::string_view expected) {
    const int c = reader.peek_token();
    // This must come before the digit test: -1 is also below '0' and would be reported as a wrong
    // type.
    if (c == -1) reader.fail_syntax_at_peek(eof_value);
    if (c != '-' && (c < '0' || c > '9')) reader.fail_invalid_type(expected);
    return reader.read_number();
}

[[noreturn]] void fail_out_of_range(const Reader& reader, const Number& number, std::string_view expected) {
    reader.fail_data(fmt::format("invalid value: {}, expected {}", describe_number(number), expected));
}

[[noreturn]] void fail_float(const Reader& reader, const Number& number, std::string_view expected) {
    reader.fail_data(fmt::format("invalid type: {}, expected {}", describe_number(number), expected));
}

// A floating number is a wrong type, while a negative or too large integer is a wrong value: for
// u32, 4294967295 passes and 4294967296 fails.
template <class Unsigned>
Unsigned unsigned_member(Reader& reader, std::string_view expected) {
    const Number number = number_member(reader, expected);
    if (number.kind == Number::Kind::floating) fail_float(reader, number, expected);
    if (number.kind == Number::Kind::signed_integer || number.unsigned_value > std::numeric_limits<Unsigned>::max()) {
        fail_out_of_range(reader, number, expected);
    }
    return static_cast<Unsigned>(number.unsigned_value);
}

}  // namespace

void ValueReader<std::string>::read(Reader& reader, std::string& out) {
    const int c = reader.peek_token();
    if (c == '"') {
        // The opening quote is consumed here, so read_string_body starts at the first character.
        reader.eat();
        reader.read_string_body(out);
        return;
    }
    if (c == -1) reader.fail_syntax_at_peek(eof_value);
    reader.fail_invalid_type("a string");
}

void ValueReader<std::uint32_t>::read(Reader& reader, std::uint32_t& out) {
    out = unsigned_member<std::uint32_t>(reader, "u32");
}

void ValueReader<std::uint64_t>::read(Reader& reader, std::uint64_t& out) {
    out = unsigned_member<std::uint64_t>(reader, "u64");
}

void ValueReader<std::int64_t>::read(Reader& reader, std::int64_t& out) {
    const Number number = number_member(reader, "i64");
    switch (number.kind) {
    case Number::Kind::floating:
        // fail_float does not return, so control never falls into the next case.
        fail_float(reader, number, "i64");
    case Number::Kind::signed_integer:
        out = number.signed_value;
        return;
    case Number::Kind::unsigned_integer:
        // 9223372036854775807 passes and 9223372036854775808 fails, so the cast below cannot
        // change the value.
        if (number.unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            fail_out_of_range(reader, number, "i64");
        }
        out = static_cast<std::int64_t>(number.unsigned_value);
        return;
    }
}

void ValueReader<double>::read(Reader& reader, double& out) {
    const Number number = number_member(reader, "f64");
    switch (number.kind) {
    case Number::Kind::floating: out = number.float_value; return;
    case Number::Kind::signed_integer: out = static_cast<double>(number.signed_value); return;
    // Integers above 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case Number::Kind::unsigned_integer: out = static_cast<double>(number.unsigned_value); return;
    }
}

void ValueReader<bool>::read(Reader& reader, bool& out) {
    const int c = reader.peek_token();
    if (c == 't' || c == 'f') {
        reader.eat();
        // The first letter is already consumed, so only the rest is matched; c still holds it and
        // decides the result.
        reader.read_ident(c == 't' ? "rue" : "alse");
        out = c == 't';
        return;
    }
    if (c == -1) reader.fail_syntax_at_peek(eof_value);
    reader.fail_invalid_type("a boolean");
}

void ValueReader<std::vector<nlohmann::json>>::read(Reader& reader, std::vector<nlohmann::json>& out) {
    out.clear();
    read_sequence(reader, [&](Reader& r) {
        // The test comes before emplace_back, so a refused element adds no row; an accepted one is
        // read straight into its slot.
        if (r.peek_token() != '{') r.fail_invalid_type("a map");
        r.read_value(out.emplace_back());
    });
}

}  // namespace vorak::json
