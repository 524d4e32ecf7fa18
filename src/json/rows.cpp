#include "json/rows.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace vorak::json {

// Fills a Rows in one pass over the text. Nested arrays and objects gather
// their parts on a stack and move them into the flat arrays when they close,
// so that the parts of each stay contiguous.
class RowsBuilder {
public:
    RowsBuilder(Reader& reader, Rows& out) : reader_(reader), out_(out) {}

    // As std::vector<nlohmann::json> is read: an array of objects.
    void read_rows() {
        out_.rows_.clear();
        out_.elements_.clear();
        out_.members_.clear();
        out_.texts_.clear();
        // Room for typical rows up front: most requests then grow nothing.
        const std::size_t bytes = reader_.remaining();
        out_.texts_.reserve(bytes / 8);
        out_.rows_.reserve(bytes / 64);
        out_.members_.reserve(bytes / 16);
        member_stack_.reserve(shape_places);
        read_sequence(reader_, [&](Reader& r) {
            if (r.peek_token() != '{') r.fail_invalid_type("a map");
            out_.rows_.push_back(object());
        });
    }

private:
    using Node = Rows::Node;
    using MemberNode = Rows::MemberNode;
    using Kind = Rows::Kind;

    static Node scalar(Kind kind, std::uint64_t bits) { return Node(bits, 0, kind); }

    Node value() {
        const int c = reader_.peek_token();
        switch (c) {
        case -1:
            reader_.fail_syntax_at_peek("EOF while parsing a value");
        case 'n':
            reader_.eat();
            reader_.read_ident("ull");
            return scalar(Kind::null, 0);
        case 't':
            reader_.eat();
            reader_.read_ident("rue");
            return scalar(Kind::boolean, 1);
        case 'f':
            reader_.eat();
            reader_.read_ident("alse");
            return scalar(Kind::boolean, 0);
        case '"': {
            reader_.eat();
            const std::size_t offset = out_.texts_.size();
            reader_.append_string_body(out_.texts_);
            return Node(offset, out_.texts_.size() - offset, Kind::string);
        }
        case '[':
            return array();
        case '{':
            return object();
        default:
            break;
        }
        if (c != '-' && (c < '0' || c > '9')) reader_.fail_syntax_at_peek("expected value");
        const Number number = reader_.read_number();
        switch (number.kind) {
        case Number::Kind::unsigned_integer:
            return scalar(Kind::unsigned_integer, number.unsigned_value);
        case Number::Kind::signed_integer:
            return scalar(Kind::signed_integer, static_cast<std::uint64_t>(number.signed_value));
        case Number::Kind::floating:
            break;
        }
        return scalar(Kind::floating, std::bit_cast<std::uint64_t>(number.float_value));
    }

    Node array() {
        reader_.open_nesting();
        reader_.eat();
        const std::size_t mark = element_stack_.size();
        bool first = true;
        for (std::size_t index = 0;; ++index) {
            bool more = false;
            Reader::in_element(index, [&] {
                more = reader_.next_element(first);
                if (more) {
                    const Node element = value();
                    element_stack_.push_back(element);
                }
            });
            if (!more) break;
        }
        reader_.peek_token();
        reader_.eat();
        reader_.close_nesting();
        const Node node(out_.elements_.size(), element_stack_.size() - mark, Kind::array);
        out_.elements_.insert(out_.elements_.end(), element_stack_.begin() + static_cast<std::ptrdiff_t>(mark),
                              element_stack_.end());
        element_stack_.resize(mark);
        return node;
    }

    Node object() {
        reader_.open_nesting();
        reader_.eat();
        const std::size_t mark = member_stack_.size();
        bool first = true;
        for (;;) {
            bool more = false;
            const std::size_t key_offset = out_.texts_.size();
            Reader::in_key([&] { more = reader_.next_key_appending(first, out_.texts_); });
            if (!more) break;
            const std::uint64_t key_size = out_.texts_.size() - key_offset;
            const std::uint64_t key = shared_key(member_stack_.size() - mark, key_offset, key_size);
            Node member;
            // The key is copied out only on a fault: the pool may move while
            // the value is read.
            try {
                reader_.read_colon();
                member = value();
            } catch (ReadFault& fault) {
                fault.reversed_path.push_back(
                    {PathSegment::Kind::member, std::string(out_.pooled(key, key_size)), 0});
                throw;
            }
            member_stack_.push_back(MemberNode{key, key_size, member});
        }
        reader_.peek_token();
        reader_.eat();
        reader_.close_nesting();
        const std::size_t count = settle_members(mark);
        const Node node(out_.members_.size(), count, Kind::object);
        out_.members_.insert(out_.members_.end(), member_stack_.begin() + static_cast<std::ptrdiff_t>(mark),
                             member_stack_.begin() + static_cast<std::ptrdiff_t>(mark + count));
        member_stack_.resize(mark);
        return node;
    }

    // Rows repeat their keys in the same places: a key equal to the one in
    // the same place of the object before is pooled once. `offset` is where
    // the key was just appended; answers where it is kept.
    std::uint64_t shared_key(std::size_t place, std::size_t offset, std::uint64_t size) {
        if (place >= shape_places) return offset;
        RecentKey& recent = recent_keys_[place];
        if (recent.size == size && recent.offset + size <= offset &&
            std::memcmp(out_.texts_.data() + recent.offset, out_.texts_.data() + offset, size) == 0) {
            out_.texts_.resize(offset);
            return recent.offset;
        }
        recent = {offset, size};
        return offset;
    }

    // Puts the members above `mark` in ascending key order, a repeated key
    // keeping its later value; answers how many remain. Rows mostly share one
    // shape: an object whose keys sit where the previous one's did takes the
    // previous order without sorting.
    std::size_t settle_members(std::size_t mark) {
        const std::size_t count = member_stack_.size() - mark;
        MemberNode* const first = member_stack_.data() + mark;
        if (count > shape_places) {
            shape_size_ = shape_places + 1;  // matches no object
            return sort_members(first, count);
        }
        bool same_shape = count == shape_size_;
        for (std::size_t i = 0; same_shape && i < count; ++i) same_shape = first[i].key_offset == shape_keys_[i];
        if (!same_shape) {
            // Sort copies that remember their places (in their values' bits:
            // only the keys of the copies are read), then note the places.
            shape_size_ = count;
            MemberNode sorted[shape_places];
            for (std::size_t i = 0; i < count; ++i) {
                shape_keys_[i] = first[i].key_offset;
                sorted[i] = first[i];
                sorted[i].value.bits = i;
            }
            shape_kept_ = sort_members(sorted, count);
            for (std::size_t i = 0; i < shape_kept_; ++i) shape_order_[i] = static_cast<std::uint8_t>(sorted[i].value.bits);
        }
        MemberNode settled[shape_places];
        for (std::size_t i = 0; i < shape_kept_; ++i) settled[i] = first[shape_order_[i]];
        std::copy(settled, settled + shape_kept_, first);
        return shape_kept_;
    }

    // Sorts `count` members stably by key and keeps the last of equal keys.
    std::size_t sort_members(MemberNode* first, std::size_t count) {
        MemberNode* const last = first + count;
        const auto key = [this](const MemberNode& m) { return out_.pooled(m.key_offset, m.key_size); };
        const auto before = [&](const MemberNode& a, const MemberNode& b) { return key(a) < key(b); };
        if (count <= 16) {
            // Rows are short: an insertion sort, stable like the one below.
            for (MemberNode* i = first + (count == 0 ? 0 : 1); i < last; ++i) {
                const MemberNode moving = *i;
                MemberNode* j = i;
                for (; j > first && before(moving, *(j - 1)); --j) *j = *(j - 1);
                *j = moving;
            }
        } else {
            std::stable_sort(first, last, before);
        }
        // Of equal keys, stable order leaves the later one last: keep that one.
        MemberNode* kept = first;
        for (MemberNode* i = first; i < last; ++i) {
            if (i + 1 < last && key(*i) == key(*(i + 1))) continue;
            *kept++ = *i;
        }
        return static_cast<std::size_t>(kept - first);
    }

    static constexpr std::size_t shape_places = 32;

    Reader& reader_;
    Rows& out_;
    std::vector<Node> element_stack_;
    std::vector<MemberNode> member_stack_;
    struct RecentKey {
        std::uint64_t offset = 0;
        std::uint64_t size = std::numeric_limits<std::uint64_t>::max();
    };
    std::array<RecentKey, shape_places> recent_keys_{};
    // The keys of the last object settled, by place, and the places its
    // members were kept from, in key order.
    std::array<std::uint64_t, shape_places> shape_keys_{};
    std::size_t shape_size_ = 0;
    std::array<std::uint8_t, shape_places> shape_order_{};
    std::size_t shape_kept_ = 0;
};

void ValueReader<Rows>::read(Reader& reader, Rows& out) { RowsBuilder(reader, out).read_rows(); }

Rows::Kind Rows::Value::kind() const noexcept { return node_ == nullptr ? Kind::null : node_->kind(); }

bool Rows::Value::is_number() const noexcept {
    const Kind k = kind();
    return found() && (k == Kind::unsigned_integer || k == Kind::signed_integer || k == Kind::floating);
}

bool Rows::Value::is_number_integer() const noexcept {
    const Kind k = kind();
    return found() && (k == Kind::unsigned_integer || k == Kind::signed_integer);
}

bool Rows::Value::boolean() const noexcept { return node_->bits != 0; }

std::uint64_t Rows::Value::unsigned_value() const noexcept { return node_->bits; }

std::int64_t Rows::Value::signed_value() const noexcept { return static_cast<std::int64_t>(node_->bits); }

double Rows::Value::number() const noexcept {
    switch (node_->kind()) {
    case Kind::unsigned_integer: return static_cast<double>(node_->bits);
    case Kind::signed_integer: return static_cast<double>(static_cast<std::int64_t>(node_->bits));
    default: return std::bit_cast<double>(node_->bits);
    }
}

std::string_view Rows::Value::text() const noexcept { return rows_->pooled(node_->bits, node_->size()); }

std::size_t Rows::Value::size() const noexcept {
    return is_array() || is_object() ? node_->size() : 0;
}

Rows::Value Rows::Value::element(std::size_t index) const noexcept {
    return Value(rows_, &rows_->elements_[node_->bits + index]);
}

Rows::Value Rows::Value::find(std::string_view key) const noexcept {
    if (!found() || node_->kind() != Kind::object) return {};
    const MemberNode* member = rows_->members_.data() + node_->bits;
    for (const MemberNode* end = member + node_->size(); member < end; ++member) {
        if (member->key_size == key.size() &&
            std::memcmp(rows_->texts_.data() + member->key_offset, key.data(), key.size()) == 0) {
            return Value(rows_, &member->value);
        }
    }
    return {};
}

Rows::MemberIterator Rows::Value::begin() const noexcept {
    if (!is_object()) return {};
    return MemberIterator(rows_, rows_->members_.data() + node_->bits);
}

Rows::MemberIterator Rows::Value::end() const noexcept {
    if (!is_object()) return {};
    return MemberIterator(rows_, rows_->members_.data() + node_->bits + node_->size());
}

std::string_view Rows::MemberIterator::key() const noexcept {
    return rows_->pooled(member_->key_offset, member_->key_size);
}

Rows::Value Rows::MemberIterator::value() const noexcept { return Value(rows_, &member_->value); }

nlohmann::json Rows::Value::to_json() const {
    switch (kind()) {
    case Kind::null: return nullptr;
    case Kind::boolean: return boolean();
    case Kind::unsigned_integer: return unsigned_value();
    case Kind::signed_integer: return signed_value();
    case Kind::floating: return number();
    case Kind::string: return std::string(text());
    case Kind::array: {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t i = 0; i < size(); ++i) out.push_back(element(i).to_json());
        return out;
    }
    case Kind::object: {
        nlohmann::json out = nlohmann::json::object();
        for (auto m = begin(); m != end(); ++m) out[std::string(m.key())] = m.value().to_json();
        return out;
    }
    }
    return nullptr;
}

std::vector<nlohmann::json> Rows::to_json() const {
    std::vector<nlohmann::json> out;
    out.reserve(size());
    for (const Value row : *this) out.push_back(row.to_json());
    return out;
}

}  // namespace vorak::json
