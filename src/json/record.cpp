/*
 * Fills a record from JSON by walking its RecordShape, whose slots hide the member types behind
 * functions on a void pointer. read_record looks at the first byte, takes one unit of nesting and
 * hands over to the object or array walk, each of which takes its own closing bracket. Faults
 * leave as ReadFault, gathering path segments on the way.
 */
#include "json/record.hpp"

#include <cstdint>

#include <fmt/format.h>

namespace vorak::json {
namespace {

void read_object_form(Reader& reader, const RecordShape& shape, void* record) {
    const auto& members = shape.members;
    std::vector<bool> seen(members.size(), false);
    reader.for_each_key([&](const std::string& key) {
        std::size_t index = 0;
        while (index < members.size() && members[index].key != key) ++index;
        if (index == members.size()) {
            Reader::in_member(key, [&] {
                reader.read_colon();
                reader.skip_value();
            });
            return;
        }
        // Tested outside in_member, so the path of a duplicate's fault doesn't name the key.
        if (seen[index]) {
            // Raised as soon as the key is read; a closing brace right after
            // it counts as looked at.
            if (reader.peek_token() == '}') reader.eat();
            reader.fail_data(fmt::format("duplicate field `{}`", key));
        }
        seen[index] = true;
        Reader::in_member(key, [&] {
            reader.read_colon();
            members[index].read(reader, record);
        });
    });
    reader.eat();  // the closing brace
    // Runs after the brace is taken, so a missing field's offset counts it. An absent
    // none_when_absent member keeps whatever the record already held.
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (seen[i] || members[i].none_when_absent) continue;
        if (!members[i].fill_default) reader.fail_data(fmt::format("missing field `{}`", members[i].key));
        members[i].fill_default(record);
    }
}

void read_array_form(Reader& reader, const RecordShape& shape, void* record) {
    const auto& members = shape.members;
    bool first = true;
    for (std::size_t i = 0; i < members.size(); ++i) {
        bool present = false;
        Reader::in_element(i, [&] {
            present = reader.next_element(first);
            if (present) members[i].read(reader, record);
        });
        if (present) continue;
        // none_when_absent has no say here: an optional member without a default is required. With
        // two such members, `[1]` stops at i = 1 with "invalid length 1".
        if (!members[i].fill_default) {
            reader.eat();  // the closing bracket
            reader.fail_data(fmt::format("invalid length {}, expected {}", i, shape.array_expecting));
        }
        members[i].fill_default(record);
    }
    const int c = reader.peek_token();
    if (c == ']') {
        reader.eat();
        return;
    }
    if (c == -1) reader.fail_syntax_at_peek("EOF while parsing a list");
    // For two members, `[1,2,]` is a trailing comma, while `[1,2,3]` falls through to trailing
    // characters.
    if (c == ',') {
        reader.eat();
        if (reader.peek_token() == ']') reader.fail_syntax_at_peek("trailing comma");
    }
    reader.fail_syntax_at_peek("trailing characters");
}

}  // namespace

void read_record(Reader& reader, const RecordShape& shape, void* record) {
    const int c = reader.peek_token();
    if (c == -1) reader.fail_syntax_at_peek("EOF while parsing a value");
    if (c != '{' && c != '[') reader.fail_invalid_type(shape.object_expecting);
    reader.open_nesting();
    reader.eat();
    if (c == '{') {
        read_object_form(reader, shape, record);
    } else {
        read_array_form(reader, shape, record);
    }
    reader.close_nesting();
}

}  // namespace vorak::json
