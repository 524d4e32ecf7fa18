/*
 * Converts tasks between their enum values and their texts. Both accepted JSON forms, the plain
 * string and the object with one key, end in the same lookup, so they accept the same names and
 * report the same fault for an unknown one.
 */
#include "records/task.hpp"

#include <array>
#include <string>

#include <fmt/format.h>

namespace vorak::records {
namespace {

// The order must match the enum Task, since the index is cast to a task and back: "signal" at
// index 1 is Task::signal. A new task also needs its name in the message of task_named.
constexpr std::array<std::string_view, 4> task_texts = {"forecast", "signal", "portfolio", "text"};

// The match is exact, so "Forecast" is refused. Nothing is returned after the loop, which relies
// on fail_data not returning.
Task task_named(const json::Reader& reader, const std::string& text) {
    for (std::size_t i = 0; i < task_texts.size(); ++i) {
        if (task_texts[i] == text) return static_cast<Task>(i);
    }
    reader.fail_data(fmt::format("unknown variant `{}`, expected one of `forecast`, `signal`, `portfolio`, `text`", text));
}

}  // namespace

// Indexes without a range check, so the value must be one of the four enumerators.
std::string_view task_text(Task task) { return task_texts[static_cast<std::size_t>(task)]; }

}  // namespace vorak::records

namespace vorak::json {

void ValueReader<records::Task>::read(Reader& reader, records::Task& out) {
    constexpr std::string_view eof_object = "EOF while parsing an object";
    int c = reader.peek_token();
    if (c == '"') {
        reader.eat();
        std::string text;
        reader.read_string_body(text);
        out = records::task_named(reader, text);
        return;
    }
    if (c == -1) reader.fail_syntax_at_peek("EOF while parsing a value");
    // Any other kind of value is malformed here, not merely of the wrong type.
    if (c != '{') reader.fail_syntax_at_peek("expected value");

    // Paired with close_nesting at the end of the object; an early return added in between would
    // leave the nesting open.
    reader.open_nesting();
    reader.eat();
    c = reader.peek_token();
    if (c == -1) reader.fail_syntax_at_peek(eof_object);
    if (c == '}') reader.fail_syntax_at_peek("expected value");
    if (c != '"') reader.fail_syntax_at_peek("key must be a string");
    reader.eat();
    std::string variant;
    reader.read_string_body(variant);
    // Looked up before the colon is read, so an unknown name is reported ahead of any fault later
    // in the object.
    out = records::task_named(reader, variant);
    reader.read_colon();
    Reader::in_member(variant, [&] {
        c = reader.peek_token();
        if (c == -1) reader.fail_syntax_at_peek("EOF while parsing a value");
        // The first letter decides: anything but 'n' is a wrong type, while after it the letters
        // "ull" must follow.
        if (c != 'n') reader.fail_invalid_type("unit");
        reader.eat();
        reader.read_ident("ull");
    });
    c = reader.peek_token();
    if (c == -1) reader.fail_syntax(eof_object);
    // A comma is refused too, so {"forecast":null,"signal":null} fails here and an object names
    // just one task.
    if (c != '}') reader.fail_syntax("expected value");
    reader.eat();
    reader.close_nesting();
}

}  // namespace vorak::json
