#pragma once
// How each C++ type of a record member is read from JSON. A type is readable
// when ValueReader<T> has a static read(Reader&, T&); records get theirs from
// their description (record.hpp), and a member type of its own (such as the
// prediction's Task) specialises ValueReader next to its definition.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/reader.hpp"

namespace vorak::json {

template <class T>
struct ValueReader;

// Text: a string ("a string").
template <>
struct ValueReader<std::string> {
    static void read(Reader& reader, std::string& out);
};

// Integers written without fraction or exponent, within range ("u32",
// "u64", "i64"); f64 takes any number ("f64").
template <>
struct ValueReader<std::uint32_t> {
    static void read(Reader& reader, std::uint32_t& out);
};
template <>
struct ValueReader<std::uint64_t> {
    static void read(Reader& reader, std::uint64_t& out);
};
template <>
struct ValueReader<std::int64_t> {
    static void read(Reader& reader, std::int64_t& out);
};
template <>
struct ValueReader<double> {
    static void read(Reader& reader, double& out);
};
template <>
struct ValueReader<bool> {
    static void read(Reader& reader, bool& out);
};

// Any JSON value, kept as read.
template <>
struct ValueReader<nlohmann::json> {
    static void read(Reader& reader, nlohmann::json& out) { reader.read_value(out); }
};

// Data rows: an array ("a sequence") whose every element is an object ("a map").
template <>
struct ValueReader<std::vector<nlohmann::json>> {
    static void read(Reader& reader, std::vector<nlohmann::json>& out);
};

// Walks an array: `element(reader)` reads each element in place. Elements
// are the "[i]" segments of the path.
template <class F>
void read_sequence(Reader& reader, F&& element) {
    const int c = reader.peek_token();
    if (c == -1) reader.fail_syntax_at_peek("EOF while parsing a value");
    if (c != '[') reader.fail_invalid_type("a sequence");
    reader.open_nesting();
    reader.eat();
    bool first = true;
    for (std::size_t index = 0;; ++index) {
        bool more = false;
        Reader::in_element(index, [&] {
            more = reader.next_element(first);
            if (more) element(reader);
        });
        if (!more) break;
    }
    reader.peek_token();
    reader.eat();
    reader.close_nesting();
}

// Walks an object: `entry(reader, key)` reads each member's value in place.
template <class F>
void read_map(Reader& reader, F&& entry) {
    const int c = reader.peek_token();
    if (c == -1) reader.fail_syntax_at_peek("EOF while parsing a value");
    if (c != '{') reader.fail_invalid_type("a map");
    reader.open_nesting();
    reader.eat();
    reader.for_each_key([&](const std::string& key) {
        Reader::in_member(key, [&] {
            reader.read_colon();
            entry(reader, key);
        });
    });
    reader.peek_token();
    reader.eat();
    reader.close_nesting();
}

// Null for none, else the value.
template <class T>
struct ValueReader<std::optional<T>> {
    static void read(Reader& reader, std::optional<T>& out) {
        if (reader.peek_token() == 'n') {
            reader.eat();
            reader.read_ident("ull");
            out.reset();
            return;
        }
        ValueReader<T>::read(reader, out.emplace());
    }
};

template <class T>
struct ValueReader<std::vector<T>> {
    static void read(Reader& reader, std::vector<T>& out) {
        out.clear();
        read_sequence(reader, [&](Reader& r) { ValueReader<T>::read(r, out.emplace_back()); });
    }
};

// Maps from names: a name given twice keeps its later value.
template <class M>
void read_named_entries(Reader& reader, M& out) {
    out.clear();
    read_map(reader, [&](Reader& r, const std::string& key) {
        auto& slot = out[key];
        slot = typename M::mapped_type{};
        ValueReader<typename M::mapped_type>::read(r, slot);
    });
}

template <class T>
struct ValueReader<std::map<std::string, T>> {
    static void read(Reader& reader, std::map<std::string, T>& out) { read_named_entries(reader, out); }
};

template <class T>
struct ValueReader<std::unordered_map<std::string, T>> {
    static void read(Reader& reader, std::unordered_map<std::string, T>& out) { read_named_entries(reader, out); }
};

}  // namespace vorak::json
