// Arrays and insertion-ordered hashes, the shared containers of Value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "informula/values/value.h"

namespace informula {

// An ordered list of values; positions count from 1 in the system's vocabulary, from 0 in C++.
class Array {
  public:
    Array() = default;
    explicit Array(std::size_t n) : items(n) {}
    Array(std::initializer_list<Value> init) : items(init) {}

    std::size_t Len() const noexcept { return items.size(); }
    void Append(Value v) { items.push_back(std::move(v)); }
    // Position from 1; 0 when not found. Numbers match numbers of equal value, texts byte-equal texts;
    // elements of another kind never match.
    std::size_t Search(const Value& v) const noexcept;
    // Ascending by the value ordering.
    void Sort();

    std::vector<Value> items;
};

// An ordered map with exact (byte-equal) keys. Pairs stay in insertion order; assigning to an existing key
// replaces its value in place; deleting keeps the others in order. Lookup, presence test, insertion and
// deletion are O(1) on average: a hashed index of slots over the pair list, no scan.
class Hash {
  public:
    struct Entry {
        Entry() = default;
        Entry(Value&& k, Value&& v, std::uint64_t c) noexcept
            : key(std::move(k)), value(std::move(v)), code(c) {}

        Value key;
        Value value;
        std::uint64_t code = 0;  // hash code of the key
        bool live = true;
    };

    Hash() = default;
    Hash(std::initializer_list<std::pair<Value, Value>> pairs);
    // A table with the keys of `shape`, in its order, holding `values` (moved from) in that order; keys
    // beyond the values hold nil, values beyond the keys are left. The keys' codes and index are taken from
    // the shape as they stand, so a reader that makes one table per row, all with the keys of a file's
    // header, hashes and places those keys once, not per row.
    Hash(const Hash& shape, std::span<Value> values);
    // Puts `values` (moved from) in place of this table's values, in order, when the table holds exactly
    // the keys of `shape` in its order (as one made from `shape` and left unchanged does): a reader that
    // is done with a row's table fills it with the next row instead of making another. No pair moves, so
    // bookmarks stay good. false, and nothing changed, when the keys differ.
    bool Refill(const Hash& shape, std::span<Value> values);
    // A copy is a table of its own: bookmarks of the original do not read it.
    Hash(const Hash& other);
    // Bookmarks follow the pairs to the new table.
    Hash(Hash&& other) noexcept;
    // Assigning replaces every pair, so a binder's resolved positions go stale (see Layout).
    Hash& operator=(const Hash& other);
    Hash& operator=(Hash&& other) noexcept;

    std::size_t Len() const noexcept { return entries_.size() - dead_; }
    bool Has(const Value& key) const noexcept { return Find(key) != nullptr; }
    bool Has(std::string_view key) const noexcept { return Find(key) != nullptr; }
    // nullptr when the key is missing.
    const Value* Find(const Value& key) const noexcept;
    const Value* Find(std::string_view key) const noexcept;
    // A text key whose code the caller computed beforehand with TextKeyCode(key): a name looked up in
    // table after table (a compiled formula's variable, one table per record) is hashed once, not per
    // lookup.
    const Value* FindHashed(std::string_view key, std::uint64_t code) const noexcept;
    // Where a key was found, for a caller that reads the same name again and again: from the table it was
    // found in, while no pair of that table has moved (a deletion, a compaction or an assignment moves
    // them), the value is read at once, without hashing or comparing; from another table, the position is
    // tried first, as the rows of one query share their shape.
    struct Bookmark {
        std::uint64_t layout = 0;  // the table and its arrangement when found; 0: none
        std::size_t position = SIZE_MAX;
    };
    // FindHashed through a bookmark, which is updated.
    const Value* FindHashed(std::string_view key, std::uint64_t code, Bookmark& mark) const noexcept {
        if (mark.layout == layout_) return &entries_[mark.position].value;
        return FindAndMark(key, code, mark);
    }
    Value* FindHashed(std::string_view key, std::uint64_t code, Bookmark& mark) noexcept {
        return const_cast<Value*>(std::as_const(*this).FindHashed(key, code, mark));
    }
    Value* Find(const Value& key) noexcept;
    Value* Find(std::string_view key) noexcept;
    // Subscript of a key known to be present; a missing key (a fault) gives nil.
    const Value& At(const Value& key) const noexcept;
    const Value& At(std::string_view key) const noexcept;

    // Assigning to a present key never grows or rehashes the table: one probe, then the value.
    void Set(const Value& key, Value value);
    void Set(std::string_view key, Value value);
    // Assigns a pair taken from another hash, reusing its key's hash code instead of hashing again.
    void SetPair(const Entry& pair);
    void Delete(const Value& key) noexcept;
    void Delete(std::string_view key) noexcept;
    void Reserve(std::size_t n);

    // Text keys given as std::string or literals go the string_view way (no Value is built).
    bool Has(const std::string& key) const noexcept { return Has(std::string_view(key)); }
    bool Has(const char* key) const noexcept { return Has(std::string_view(key)); }
    const Value* Find(const std::string& key) const noexcept { return Find(std::string_view(key)); }
    const Value* Find(const char* key) const noexcept { return Find(std::string_view(key)); }
    Value* Find(const std::string& key) noexcept { return Find(std::string_view(key)); }
    Value* Find(const char* key) noexcept { return Find(std::string_view(key)); }
    const Value& At(const std::string& key) const noexcept { return At(std::string_view(key)); }
    const Value& At(const char* key) const noexcept { return At(std::string_view(key)); }
    void Set(const std::string& key, Value value) { Set(std::string_view(key), std::move(value)); }
    void Set(const char* key, Value value) { Set(std::string_view(key), std::move(value)); }
    void Delete(const std::string& key) noexcept { Delete(std::string_view(key)); }
    void Delete(const char* key) noexcept { Delete(std::string_view(key)); }

    // The keys in order, as a new array.
    ArrayPtr Keys() const;
    // Independent deep copy: nested arrays and hashes are copied, a container met twice is copied once.
    HashPtr Clone() const;

    // Iteration over live pairs in insertion order.
    template <typename F>
    void ForEach(F&& f) const {
        for (const Entry& e : entries_)
            if (e.live) f(e.key, e.value);
    }
    class const_iterator {
      public:
        const_iterator(const Entry* p, const Entry* end) : p_(p), end_(end) { Skip(); }
        const Entry& operator*() const { return *p_; }
        const Entry* operator->() const { return p_; }
        const_iterator& operator++() {
            ++p_;
            Skip();
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return p_ != o.p_; }
        bool operator==(const const_iterator& o) const { return p_ == o.p_; }

      private:
        void Skip() {
            while (p_ != end_ && !p_->live) ++p_;
        }
        const Entry* p_;
        const Entry* end_;
    };
    const_iterator begin() const { return {entries_.data(), entries_.data() + entries_.size()}; }
    const_iterator end() const {
        return {entries_.data() + entries_.size(), entries_.data() + entries_.size()};
    }

    // Changes whenever a pair may leave its position (a deletion, a compaction, an assignment), and is
    // never the same for two tables: a reader that resolved positions under another value resolves them
    // again. With Len, it tells that a table still holds the keys it held (a key is only ever added at
    // the end, which changes Len, or removed, which changes this).
    std::uint64_t Layout() const noexcept { return layout_; }

  private:
    friend class RecordBinder;
    static constexpr std::size_t kFewPairs = 8;
    std::size_t PositionOf(std::string_view key, std::uint64_t code) const noexcept;
    Value& ValueAtPosition(std::size_t position) noexcept { return entries_[position].value; }

    const Value* FindAndMark(std::string_view key, std::uint64_t code, Bookmark& mark) const noexcept;
    template <typename Matches>
    std::int64_t Probe(std::uint64_t code, const Matches& matches, std::size_t* free_slot) const noexcept;
    std::int64_t Slot(const Value& key, std::uint64_t code, std::size_t* free_slot = nullptr) const noexcept;
    std::int64_t Slot(std::string_view key, std::uint64_t code,
                      std::size_t* free_slot = nullptr) const noexcept;
    bool NeedsRoom() const noexcept { return 2 * (used_slots_ + 1) > index_.size(); }
    void MakeRoomForOne();
    void Place(std::size_t slot, Value&& key, std::uint64_t code, Value&& value);
    void Rehash(std::size_t capacity);
    void RebuildIndex() noexcept;
    void Compact() noexcept;
    void EraseSlot(std::int64_t slot) noexcept;

    std::vector<Entry> entries_;
    std::vector<std::int32_t> index_;  // -1 empty, -2 deleted, else entry position
    std::size_t dead_ = 0;
    std::size_t used_slots_ = 0;  // slots not empty (live or deleted)
    // Unique to this table and its arrangement: drawn afresh whenever a pair may leave its position (see
    // Layout), and never drawn twice in the program's life, so that no other table can match a bookmark.
    std::uint64_t layout_ = NewLayout();
    static std::uint64_t NewLayout() noexcept;
};

inline HashPtr MakeHash() {
    return std::make_shared<Hash>();
}
inline HashPtr MakeHash(std::initializer_list<std::pair<Value, Value>> pairs) {
    return std::make_shared<Hash>(pairs);
}
inline ArrayPtr MakeArray(std::size_t n = 0) {
    return std::make_shared<Array>(n);
}
inline ArrayPtr MakeArray(std::initializer_list<Value> init) {
    return std::make_shared<Array>(init);
}

// Hash codes of keys: equal keys (by exact equality) give equal codes.
std::uint64_t KeyCode(const Value& key) noexcept;
std::uint64_t TextKeyCode(std::string_view text_key) noexcept;

}  // namespace informula
