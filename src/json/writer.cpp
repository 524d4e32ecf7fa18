/*
 * Writes nlohmann::json and Answer values as JSON text, compact or indented, by appending to a
 * string. Each layout is one recursive template for both value types. What differs between the
 * types sits in overloads that write a scalar or walk members and elements. Those overloads must
 * stay declared above the templates, because calls made there find them by ordinary lookup at the
 * point of definition. Keys and strings both go through append_string.
 */
#include "json/writer.hpp"

#include <cmath>

#include "json/number_text.hpp"

namespace vorak::json {
namespace {

// A float that is not finite is written as null.
void append_float_or_null(std::string& out, double x) {
    // JSON has no spelling for NaN or the infinities.
    if (std::isfinite(x)) append_float(out, x);
    else out += "null";
}

// The layouts handle arrays and objects themselves and call this only for what remains.
void append_number_or_scalar(std::string& out, const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        out += "null";
        break;
    case nlohmann::json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case nlohmann::json::value_t::number_unsigned:
        append_unsigned(out, value.get<std::uint64_t>());
        break;
    case nlohmann::json::value_t::number_integer:
        append_signed(out, value.get<std::int64_t>());
        break;
    case nlohmann::json::value_t::number_float:
        append_float_or_null(out, value.get<double>());
        break;
    case nlohmann::json::value_t::string:
        // get_ref lends the stored string, so long texts are not copied before escaping.
        append_string(out, value.get_ref<const std::string&>());
        break;
    default:
        // Binary values and discarded values never come out of this system.
        out += "null";
        break;
    }
}

// Same contract as the overload above; a kind without a case of its own is written as null.
void append_number_or_scalar(std::string& out, const Answer& value) {
    switch (value.kind()) {
    case Answer::Kind::boolean: out += value.boolean() ? "true" : "false"; break;
    case Answer::Kind::unsigned_number: append_unsigned(out, value.unsigned_number()); break;
    case Answer::Kind::signed_number: append_signed(out, value.signed_number()); break;
    case Answer::Kind::float_number: append_float_or_null(out, value.float_number()); break;
    case Answer::Kind::text: append_string(out, value.text()); break;
    default: out += "null"; break;
    }
}

// The one walk of both value types: their members and elements in order.
template <class Visit>
void for_each_member(const nlohmann::json& value, Visit visit) {
    // Iterating the json value itself would yield members without their keys, hence the underlying
    // object_t, a map that gives them in key order.
    for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>()) visit(key, member);
}
template <class Visit>
void for_each_member(const Answer& value, Visit visit) {
    // The visitor gets a key view and a value, as in the overload above, so one lambda in each
    // layout fits both types.
    for (const AnswerMember& member : value.items()) visit(member.key.view(), member.value);
}
template <class Visit>
void for_each_element(const nlohmann::json& value, Visit visit) {
    for (const auto& element : value.get_ref<const nlohmann::json::array_t&>()) visit(element);
}
template <class Visit>
void for_each_element(const Answer& value, Visit visit) {
    for (const Answer& element : value.elements()) visit(element);
}

void append_indent(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// `depth` is the level of the opening bracket: contents go one level deeper and the closing
// bracket returns to it. At depth 0, [1,2] becomes "[", "  1,", "  2" and "]" on four lines.
template <class Value>
void append_indented(std::string& out, const Value& value, int depth) {
    const bool object = value.is_object();
    if (!object && !value.is_array()) {
        append_number_or_scalar(out, value);
        return;
    }
    // Without this an empty container would be split over two lines.
    if (value.empty()) {
        out += object ? "{}" : "[]";
        return;
    }
    out += object ? '{' : '[';
    bool first = true;
    // The comma goes before each item but the first, so none trails the last.
    auto next = [&] {
        if (!first) out += ',';
        first = false;
        append_indent(out, depth + 1);
    };
    if (object) {
        for_each_member(value, [&](std::string_view key, const Value& member) {
            next();
            append_string(out, key);
            out += ": ";
            append_indented(out, member, depth + 1);
        });
    } else {
        for_each_element(value, [&](const Value& element) {
            next();
            append_indented(out, element, depth + 1);
        });
    }
    append_indent(out, depth);
    out += object ? '}' : ']';
}

// Empty containers need no case of their own here: the visitor is not called and the brackets
// meet.
template <class Value>
void append_compact_value(std::string& out, const Value& value) {
    const bool object = value.is_object();
    if (!object && !value.is_array()) {
        append_number_or_scalar(out, value);
        return;
    }
    out += object ? '{' : '[';
    bool first = true;
    if (object) {
        for_each_member(value, [&](std::string_view key, const Value& member) {
            if (!first) out += ',';
            first = false;
            append_string(out, key);
            out += ':';
            append_compact_value(out, member);
        });
    } else {
        for_each_element(value, [&](const Value& element) {
            if (!first) out += ',';
            first = false;
            append_compact_value(out, element);
        });
    }
    out += object ? '}' : ']';
}

}  // namespace

// Copies unescaped stretches whole; `run` marks where the pending one starts. For a"b, the quote
// at index 1 flushes "a", writes the escape and sets `run` to 2, and "b" follows after the loop.
// Bytes from 0x80 up are copied unchanged, so the output is valid UTF-8 only if the text is.
void append_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            break;
        }
    }
    // The last stretch, or the whole text when nothing was escaped.
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

// Nothing is cleared first, so a caller can build a larger text in one buffer.
void append_compact(std::string& out, const nlohmann::json& value) { append_compact_value(out, value); }
void append_compact(std::string& out, const Answer& value) { append_compact_value(out, value); }

std::string write_compact(const nlohmann::json& value) {
    std::string out;
    append_compact(out, value);
    return out;
}

std::string write_indented(const nlohmann::json& value) {
    std::string out;
    // Starting at depth 0 puts the closing bracket at the left margin, with no newline after it.
    append_indented(out, value, 0);
    return out;
}

std::string write_compact(const Answer& value) {
    std::string out;
    append_compact(out, value);
    return out;
}

std::string write_indented(const Answer& value) {
    std::string out;
    append_indented(out, value, 0);
    return out;
}

}  // namespace vorak::json
