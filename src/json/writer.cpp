#include "json/writer.hpp"

#include <cmath>

#include "json/number_text.hpp"

namespace vorak::json {
namespace {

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
    case nlohmann::json::value_t::number_float: {
        const double x = value.get<double>();
        if (std::isfinite(x)) append_float(out, x);
        else out += "null";
        break;
    }
    case nlohmann::json::value_t::string:
        append_string(out, value.get_ref<const std::string&>());
        break;
    default:
        // Binary values and discarded values never come out of this system.
        out += "null";
        break;
    }
}

void append_indent(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void append_indented(std::string& out, const nlohmann::json& value, int depth) {
    if (value.is_object()) {
        const auto& object = value.get_ref<const nlohmann::json::object_t&>();
        if (object.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& [key, member] : object) {
            if (!first) out += ',';
            first = false;
            append_indent(out, depth + 1);
            append_string(out, key);
            out += ": ";
            append_indented(out, member, depth + 1);
        }
        append_indent(out, depth);
        out += '}';
    } else if (value.is_array()) {
        const auto& array = value.get_ref<const nlohmann::json::array_t&>();
        if (array.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& element : array) {
            if (!first) out += ',';
            first = false;
            append_indent(out, depth + 1);
            append_indented(out, element, depth + 1);
        }
        append_indent(out, depth);
        out += ']';
    } else {
        append_number_or_scalar(out, value);
    }
}

}  // namespace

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
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void append_compact(std::string& out, const nlohmann::json& value) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>()) {
            if (!first) out += ',';
            first = false;
            append_string(out, key);
            out += ':';
            append_compact(out, member);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value.get_ref<const nlohmann::json::array_t&>()) {
            if (!first) out += ',';
            first = false;
            append_compact(out, element);
        }
        out += ']';
    } else {
        append_number_or_scalar(out, value);
    }
}

std::string write_compact(const nlohmann::json& value) {
    std::string out;
    append_compact(out, value);
    return out;
}

std::string write_indented(const nlohmann::json& value) {
    std::string out;
    append_indented(out, value, 0);
    return out;
}

}  // namespace vorak::json
