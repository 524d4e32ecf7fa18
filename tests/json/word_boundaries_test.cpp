// The scans that take eight or sixteen bytes at a time: a byte that ends a
// plain run, at every position around the word boundaries and with every
// length of tail, gives the same value or the same fault as anywhere else.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/record.hpp"
#include "json/utf8.hpp"

namespace vorak::json {
namespace {

struct Named {
    std::string name;
};

const RecordDescription<Named>& describe_record(std::type_identity<Named>) {
    static const RecordDescription<Named> d{"Named", {member("name", &Named::name)}};
    return d;
}

// `{"name":"` is nine bytes; the string's k-th byte stands at column 9 + k.
constexpr std::size_t head = 9;

std::string plain(std::size_t count, char c) { return std::string(count, c); }

std::string column(std::size_t at) { return " at line 1 column " + std::to_string(at); }

TEST(WordBoundaries, EveryEndOfAPlainRunIsFoundAtItsPosition) {
    for (std::size_t before = 0; before <= 25; ++before) {
        for (std::size_t after : {0, 1, 6, 7, 8, 9, 16, 17}) {
            SCOPED_TRACE("before " + std::to_string(before) + ", after " + std::to_string(after));
            const std::string a = plain(before, 'a');
            const std::string b = plain(after, 'b');
            const auto body = [](const std::string& string) { return "{\"name\":\"" + string + "\"}"; };
            struct Case {
                std::string string;            // between the quotes
                std::string value;             // as read, when the body reads
                std::string body_fault = {};   // the body mode's fault text, if any
                std::string text_fault = {};   // the text mode's, if any
            };
            const std::string control = "name: control character (\\u0000-\\u001F) found while parsing a string";
            const std::vector<Case> cases = {
                {a + b, a + b},
                {a + "\\n" + b, a + "\n" + b},
                {a + "\\\"" + b, a + "\"" + b},
                {a + "\\u00e9" + b, a + "\xc3\xa9" + b},
                {a + "\xc3\xa9" + b, a + "\xc3\xa9" + b},
                {a + "\x7f" + b, a + "\x7f" + b},
                {a + " " + b, a + " " + b},
                {a + "\x01" + b, "", control + column(head + before + 1), control + column(head + before + 1)},
                {a + "\x1f" + b, "", control + column(head + before + 1), control + column(head + before + 1)},
                {a + std::string(1, '\0') + b, "", control + column(head + before + 1), control + column(head + before + 1)},
                // Only the body checks UTF-8, after the closing quote.
                {a + "\xff" + b, a + "\xff" + b,
                 "name: invalid unicode code point" + column(head + before + 1 + after + 1)},
                {a + "\xc3" + b, a + "\xc3" + b,
                 "name: invalid unicode code point" + column(head + before + 1 + after + 1)},
                {a + "\\x" + b, "", "name: invalid escape" + column(head + before + 2),
                 "invalid escape" + column(head + before + 2)},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(c.string);
                const auto from_body = read_json_body<Named>(body(c.string));
                ASSERT_EQ(from_body.ok(), c.body_fault.empty()) << (from_body.ok() ? "" : from_body.error().text());
                if (from_body.ok()) EXPECT_EQ(from_body.value().name, c.value);
                else EXPECT_EQ(from_body.error().text(), c.body_fault);
                const auto from_text = read_json_text<Named>(body(c.string));
                // The text mode's control-character fault carries no path.
                std::string text_fault = c.text_fault;
                if (text_fault.starts_with("name: ")) text_fault.erase(0, 6);
                ASSERT_EQ(from_text.ok(), text_fault.empty()) << (from_text.ok() ? "" : from_text.error().text());
                if (from_text.ok()) EXPECT_EQ(from_text.value().name, c.value);
                else EXPECT_EQ(from_text.error().text(), text_fault);
            }
            // The input ends inside the string.
            const auto cut = read_json_body<Named>("{\"name\":\"" + a + b);
            ASSERT_FALSE(cut.ok());
            EXPECT_EQ(cut.error().text(), "name: EOF while parsing a string" + column(head + before + after));
        }
    }
}

TEST(WordBoundaries, BlanksOfEveryLengthBeforeAToken) {
    for (std::size_t count = 0; count <= 25; ++count) {
        SCOPED_TRACE(count);
        std::string blanks;
        for (std::size_t i = 0; i < count; ++i) blanks += " \n\t\r "[i % 5];
        const auto read = read_json_text<Named>("{\"name\":" + blanks + "\"x\"" + blanks + "}" + blanks);
        ASSERT_TRUE(read.ok()) << read.error().text();
        EXPECT_EQ(read.value().name, "x");
        // A byte that is no blank right after them: its fault stands after it.
        const std::string input = "{\"name\":\"x\"" + blanks + "x";
        const auto wrong = read_json_text<Named>(input);
        ASSERT_FALSE(wrong.ok());
        EXPECT_EQ(wrong.error().message, "expected `,` or `}`");
        EXPECT_EQ(wrong.error().line, 1 + static_cast<std::size_t>(std::count(blanks.begin(), blanks.end(), '\n')));
        const auto last_line = input.rfind('\n');
        EXPECT_EQ(wrong.error().column, last_line == std::string::npos ? input.size() : input.size() - last_line - 1);
        const auto ended = read_json_text<Named>("{\"name\":" + blanks);
        ASSERT_FALSE(ended.ok());
        EXPECT_EQ(ended.error().message, "EOF while parsing a value");
    }
}

struct Sequence {
    std::string bytes;
    bool valid;
};

const std::vector<Sequence> utf8_sequences = {
    {"\xc3\xa9", true},          {"\xe2\x82\xac", true},     {"\xf0\x9f\x98\x80", true},
    {"\xff", false},             {"\xc3", false},            {"\xe2\x82", false},
    {"\xc0\x80", false},         {"\xed\xa0\x80", false},    {"\xf4\x90\x80\x80", false},
    {"\x80", false},             {"\xf0\x9f\x98", false},
};

TEST(WordBoundaries, Utf8CheckAroundEveryBlockBoundary) {
    const auto& sequences = utf8_sequences;
    for (std::size_t before = 0; before <= 40; ++before) {
        for (std::size_t after : {0, 1, 15, 16, 17}) {
            for (const auto& s : sequences) {
                const std::string text = plain(before, 'a') + s.bytes + plain(after, 'b');
                EXPECT_EQ(is_valid_utf8(text), s.valid) << "before " << before << ", after " << after;
                // Two sequences, the second one in a later block.
                EXPECT_EQ(is_valid_utf8("\xc3\xa9" + text), s.valid) << "before " << before << ", after " << after;
            }
        }
        EXPECT_TRUE(is_valid_utf8(plain(before, 'a')));
    }
}

// A text that comes in pieces is checked piece by piece up to its whole
// sequences, the rest carried into the next piece: that is checking it whole.
TEST(WordBoundaries, Utf8CheckedInPiecesAsAWhole) {
    std::vector<std::string> parts = {"", "a", "\x80\x80\x80\x80", "\xc3\xc3"};
    for (const auto& s : utf8_sequences) parts.push_back(s.bytes);
    for (const auto& first : parts) {
        for (const auto& second : parts) {
            for (const std::string between : {"", "x"}) {
                const std::string text = first + between + second;
                for (std::size_t piece = 1; piece <= 5; ++piece) {
                    bool valid = true;
                    std::string pending;
                    for (std::size_t at = 0; at < text.size(); at += piece) {
                        pending += text.substr(at, piece);
                        const bool last = at + piece >= text.size();
                        const std::size_t whole = last ? pending.size() : whole_utf8_sequences(pending);
                        valid = is_valid_utf8(std::string_view(pending).substr(0, whole)) && valid;
                        pending.erase(0, whole);
                    }
                    EXPECT_EQ(valid, is_valid_utf8(text)) << testing::PrintToString(text) << " in pieces of " << piece;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vorak::json
