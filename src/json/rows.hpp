#pragma once
// Data rows as read, not built: one pass of the reader fills a few flat
// arrays (the rows, the elements of nested arrays, the members of objects)
// and one pool of decoded texts, so that a request of many rows costs a
// handful of allocations instead of several per value. The form is read-only
// and answers the same questions a value of nlohmann::json would: objects
// hold their members in ascending byte order of the keys (a key given twice
// keeps its later value), numbers keep the kind they were read as.
//
// Read with read_json_text<Rows> / read_json_body<Rows>: an array ("a
// sequence") whose every element is an object ("a map"), with the faults,
// positions and paths of reading std::vector<nlohmann::json>.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/values.hpp"

namespace vorak::json {

class Rows {
    struct Node;
    struct MemberNode;

public:
    enum class Kind : std::uint8_t { null, boolean, unsigned_integer, signed_integer, floating, string, array, object };

    class MemberIterator;

    // One value of the rows; a default Value is absent (found() is false).
    class Value {
    public:
        Value() = default;

        bool found() const noexcept { return node_ != nullptr; }
        Kind kind() const noexcept;
        bool is_null() const noexcept { return found() && kind() == Kind::null; }
        bool is_boolean() const noexcept { return kind() == Kind::boolean; }
        bool is_number() const noexcept;
        bool is_number_unsigned() const noexcept { return kind() == Kind::unsigned_integer; }
        bool is_number_integer() const noexcept;
        bool is_number_float() const noexcept { return kind() == Kind::floating; }
        bool is_string() const noexcept { return kind() == Kind::string; }
        bool is_array() const noexcept { return kind() == Kind::array; }
        bool is_object() const noexcept { return kind() == Kind::object; }

        bool boolean() const noexcept;
        std::uint64_t unsigned_value() const noexcept;
        std::int64_t signed_value() const noexcept;
        // Any number as a double, integers converted.
        double number() const noexcept;
        std::string_view text() const noexcept;

        // Elements of an array, members of an object; 0 for anything else.
        std::size_t size() const noexcept;
        Value element(std::size_t index) const noexcept;
        // The member `key` of an object; absent when there is none or this is
        // no object.
        Value find(std::string_view key) const noexcept;
        MemberIterator begin() const noexcept;
        MemberIterator end() const noexcept;

        nlohmann::json to_json() const;

    private:
        friend class Rows;
        Value(const Rows* rows, const Node* node) noexcept : rows_(rows), node_(node) {}
        const Rows* rows_ = nullptr;
        const Node* node_ = nullptr;
    };

    // The members of an object in key order.
    class MemberIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;

        MemberIterator() = default;
        std::string_view key() const noexcept;
        Value value() const noexcept;
        Value operator*() const noexcept { return value(); }
        MemberIterator& operator++() noexcept {
            ++member_;
            return *this;
        }
        MemberIterator operator++(int) noexcept {
            MemberIterator before = *this;
            ++member_;
            return before;
        }
        bool operator==(const MemberIterator& other) const noexcept { return member_ == other.member_; }

    private:
        friend class Rows;
        MemberIterator(const Rows* rows, const MemberNode* member) noexcept : rows_(rows), member_(member) {}
        const Rows* rows_ = nullptr;
        const MemberNode* member_ = nullptr;
    };

    class RowIterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;

        RowIterator() = default;
        Value operator*() const noexcept { return Value(rows_, row_); }
        RowIterator& operator++() noexcept {
            ++row_;
            return *this;
        }
        RowIterator operator++(int) noexcept {
            RowIterator before = *this;
            ++row_;
            return before;
        }
        bool operator==(const RowIterator& other) const noexcept { return row_ == other.row_; }

    private:
        friend class Rows;
        RowIterator(const Rows* rows, const Node* row) noexcept : rows_(rows), row_(row) {}
        const Rows* rows_ = nullptr;
        const Node* row_ = nullptr;
    };

    Rows() = default;

    std::size_t size() const noexcept { return rows_.size(); }
    bool empty() const noexcept { return rows_.empty(); }
    Value operator[](std::size_t index) const noexcept { return Value(this, &rows_[index]); }
    RowIterator begin() const noexcept { return RowIterator(this, rows_.data()); }
    RowIterator end() const noexcept { return RowIterator(this, rows_.data() + rows_.size()); }

    // The rows as nlohmann values (for callers that keep or change them).
    std::vector<nlohmann::json> to_json() const;

private:
    friend struct ValueReader<Rows>;
    friend class RowsBuilder;

    // A scalar holds its value in `bits`; a string its pool offset in `bits`
    // and its length in `size`; an array or object the index of its first
    // element or member in `bits` and their count in `size`. The kind shares
    // a word with the size, so that a node takes 16 bytes.
    struct Node {
        static constexpr int kind_shift = 56;
        Node() = default;
        Node(std::uint64_t bits_, std::uint64_t size, Kind kind)
            : bits(bits_), size_and_kind(size | (std::uint64_t{static_cast<std::uint8_t>(kind)} << kind_shift)) {}
        std::uint64_t size() const noexcept { return size_and_kind & ((std::uint64_t{1} << kind_shift) - 1); }
        Kind kind() const noexcept { return static_cast<Kind>(size_and_kind >> kind_shift); }

        std::uint64_t bits = 0;
        std::uint64_t size_and_kind = 0;
    };
    struct MemberNode {
        std::uint64_t key_offset = 0;
        std::uint64_t key_size = 0;
        Node value;
    };

    std::string_view pooled(std::uint64_t offset, std::uint64_t size) const noexcept {
        return std::string_view(texts_).substr(offset, size);
    }

    std::vector<Node> rows_;
    std::vector<Node> elements_;
    std::vector<MemberNode> members_;
    std::string texts_;
};

template <>
struct ValueReader<Rows> {
    static void read(Reader& reader, Rows& out);
};

}  // namespace vorak::json
