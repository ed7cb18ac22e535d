// The ordered hash: pairs live in a vector in insertion order; an open-addressing index (linear probing,
// power-of-two capacity, load at most 1/2) maps key codes to positions. Deletion leaves a dead pair and a
// deleted slot behind; both are reclaimed by compaction once they outnumber the live pairs, so every
// operation stays O(1) amortized and iteration order never changes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "informula/values/containers.h"
#include "informula/values/text_ops.h"

namespace informula {
namespace {

constexpr std::int32_t kEmpty = -1;
constexpr std::int32_t kDeleted = -2;

std::uint64_t Mix(std::uint64_t x) noexcept {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

std::uint64_t NumberCode(const Number& n) noexcept {
    // Integral and decimal numbers of equal value must share a code: both hash by their integer value
    // when they have one, else by the double's bits.
    if (n.integral) return Mix(static_cast<std::uint64_t>(n.i));
    const double d = n.d;
    if (d == std::trunc(d) && d >= -9.2e18 && d <= 9.2e18)
        return Mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(d)));
    std::uint64_t bits = 0;
    const double z = d == 0.0 ? 0.0 : d;  // -0.0 equals 0.0
    std::memcpy(&bits, &z, sizeof bits);
    return Mix(bits);
}

bool KeyEquals(const Value& stored, std::string_view key) noexcept {
    if (!stored.IsText()) return false;
    const std::string& k = stored.AsText();
    return SameText(k, key);
}

}  // namespace

std::uint64_t TextKeyCode(std::string_view s) noexcept {
    // 8-byte words, then the tail read as two overlapping loads: no per-byte loop and no memcpy call on
    // the short keys variable tables hold.
    const char* p = s.data();
    std::size_t n = s.size();
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    }
    std::uint64_t tail = 0;
    if (n >= 4) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        tail = (static_cast<std::uint64_t>(hi) << 32) | lo;
    } else if (n > 0) {
        tail = (static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
               (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n >> 1])) << 8) |
               static_cast<unsigned char>(p[n - 1]);
    }
    return Mix(h ^ tail);
}

std::uint64_t KeyCode(const Value& key) noexcept {
    switch (key.kind()) {
        case Kind::Text:
            return TextKeyCode(key.AsText());
        case Kind::Number:
            return NumberCode(key.AsNumber());
        case Kind::Date:
        case Kind::Timestamp:
            return Mix(static_cast<std::uint64_t>(key.DayNumber()) * 86400000ULL +
                       static_cast<std::uint64_t>(key.Millis()) + 0x9e37);
        case Kind::Logical:
            return key.AsLogical() ? 0x51 : 0x50;
        case Kind::Nil:
            return 0x11;
        default:
            return Mix(reinterpret_cast<std::uintptr_t>(key.Identity()));
    }
}

Hash::Hash(std::initializer_list<std::pair<Value, Value>> pairs) {
    Reserve(pairs.size());
    for (const auto& [k, v] : pairs) Set(k, v);
}

Hash::Hash(const Hash& shape, std::span<Value> values) {
    entries_.reserve(shape.Len());
    std::size_t k = 0;
    for (const Entry& e : shape.entries_) {
        if (!e.live) continue;
        entries_.emplace_back(Value(e.key), k < values.size() ? std::move(values[k++]) : Value(), e.code);
    }
    if (shape.dead_ == 0) {
        // Every pair of the shape is live, so its positions are the new table's: its index serves as is.
        index_ = shape.index_;
        used_slots_ = shape.used_slots_;
    } else {
        std::size_t capacity = 8;
        while (capacity < 2 * entries_.size()) capacity <<= 1;
        Rehash(capacity);
    }
}

bool Hash::Refill(const Hash& shape, std::span<Value> values) {
    if (dead_ != 0 || shape.dead_ != 0 || entries_.size() != shape.entries_.size()) return false;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const Entry& mine = entries_[k];
        const Entry& theirs = shape.entries_[k];
        if (mine.code != theirs.code) return false;
        if (theirs.key.IsText() ? !KeyEquals(mine.key, theirs.key.AsText())
                                : !ExactEquals(mine.key, theirs.key))
            return false;
    }
    for (std::size_t k = 0; k < entries_.size(); ++k)
        entries_[k].value = k < values.size() ? std::move(values[k]) : Value();
    return true;
}

// Walks the probe sequence of `code`. Answers the slot holding a matching entry, or -1; on a miss,
// `free_slot` (when given) receives the slot an insertion should take: the first deleted slot met, else
// the empty slot that ended the walk. One walk thus serves both lookup and insertion.
template <typename Matches>
std::int64_t Hash::Probe(std::uint64_t code, const Matches& matches, std::size_t* free_slot) const noexcept {
    if (index_.empty()) return -1;
    const std::size_t mask = index_.size() - 1;
    std::size_t first_deleted = SIZE_MAX;
    for (std::size_t s = code & mask;; s = (s + 1) & mask) {
        const std::int32_t at = index_[s];
        if (at == kEmpty) {
            if (free_slot) *free_slot = first_deleted != SIZE_MAX ? first_deleted : s;
            return -1;
        }
        if (at == kDeleted) {
            if (first_deleted == SIZE_MAX) first_deleted = s;
            continue;
        }
        const Entry& e = entries_[static_cast<std::size_t>(at)];
        if (e.code == code && matches(e.key)) return static_cast<std::int64_t>(s);
    }
}

std::int64_t Hash::Slot(const Value& key, std::uint64_t code, std::size_t* free_slot) const noexcept {
    if (key.IsText()) return Slot(std::string_view(key.AsText()), code, free_slot);
    return Probe(
        code, [&](const Value& k) { return !k.IsText() && ExactEquals(k, key); }, free_slot);
}

std::int64_t Hash::Slot(std::string_view key, std::uint64_t code, std::size_t* free_slot) const noexcept {
    return Probe(
        code, [&](const Value& k) { return KeyEquals(k, key); }, free_slot);
}

const Value* Hash::Find(const Value& key) const noexcept {
    const std::int64_t s = Slot(key, KeyCode(key));
    return s < 0 ? nullptr : &entries_[static_cast<std::size_t>(index_[static_cast<std::size_t>(s)])].value;
}
const Value* Hash::Find(std::string_view key) const noexcept {
    // A table of a few pairs (a plan's fields, a node's) is read by comparing its keys, which costs less
    // than hashing the name; keys are unique among the live pairs, so the pair found is the same.
    if (entries_.size() <= kFewPairs) {
        for (const Entry& e : entries_)
            if (e.live && KeyEquals(e.key, key)) return &e.value;
        return nullptr;
    }
    const std::int64_t s = Slot(key, TextKeyCode(key));
    return s < 0 ? nullptr : &entries_[static_cast<std::size_t>(index_[static_cast<std::size_t>(s)])].value;
}
const Value* Hash::FindHashed(std::string_view key, std::uint64_t code) const noexcept {
    const std::int64_t s = Slot(key, code);
    return s < 0 ? nullptr : &entries_[static_cast<std::size_t>(index_[static_cast<std::size_t>(s)])].value;
}
// An entry holding the key is the key's entry: keys are unique among the live pairs.
const Value* Hash::FindAndMark(std::string_view key, std::uint64_t code, Bookmark& mark) const noexcept {
    if (mark.position < entries_.size()) {
        const Entry& e = entries_[mark.position];
        if (e.live && e.code == code && KeyEquals(e.key, key)) {
            mark.layout = layout_;
            return &e.value;
        }
    }
    const std::int64_t s = Slot(key, code);
    if (s < 0) {
        mark = Bookmark{};
        return nullptr;
    }
    mark.layout = layout_;
    mark.position = static_cast<std::size_t>(index_[static_cast<std::size_t>(s)]);
    return &entries_[mark.position].value;
}

std::uint64_t Hash::NewLayout() noexcept {
    // Each thread takes its stamps in blocks, so that making a table costs no shared counter step.
    constexpr std::uint64_t kBlock = 1 << 16;
    static std::atomic<std::uint64_t> next{1};
    thread_local std::uint64_t current = 0;
    thread_local std::uint64_t end = 0;
    if (current == end) {
        current = next.fetch_add(kBlock, std::memory_order_relaxed);
        end = current + kBlock;
    }
    return current++;
}

Hash::Hash(const Hash& other)
    : entries_(other.entries_), index_(other.index_), dead_(other.dead_), used_slots_(other.used_slots_) {}

Hash::Hash(Hash&& other) noexcept
    : entries_(std::move(other.entries_)),
      index_(std::move(other.index_)),
      dead_(std::exchange(other.dead_, 0)),
      used_slots_(std::exchange(other.used_slots_, 0)),
      layout_(std::exchange(other.layout_, NewLayout())) {
    other.entries_.clear();
    other.index_.clear();
}

Value* Hash::Find(const Value& key) noexcept {
    return const_cast<Value*>(std::as_const(*this).Find(key));
}
Value* Hash::Find(std::string_view key) noexcept {
    return const_cast<Value*>(std::as_const(*this).Find(key));
}

namespace {
const Value kNil;
}

const Value& Hash::At(const Value& key) const noexcept {
    const Value* v = Find(key);
    return v ? *v : kNil;
}
const Value& Hash::At(std::string_view key) const noexcept {
    const Value* v = Find(key);
    return v ? *v : kNil;
}

void Hash::Reserve(std::size_t n) {
    entries_.reserve(n);
    std::size_t want = 8;
    while (want < 2 * n) want <<= 1;
    if (want > index_.size()) Rehash(want);
}

void Hash::Rehash(std::size_t capacity) {
    index_.assign(capacity, kEmpty);
    RebuildIndex();
}

void Hash::RebuildIndex() noexcept {
    std::fill(index_.begin(), index_.end(), kEmpty);
    const std::size_t capacity = index_.size();
    used_slots_ = 0;
    const std::size_t mask = capacity - 1;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (!entries_[k].live) continue;
        std::size_t s = entries_[k].code & mask;
        while (index_[s] != kEmpty) s = (s + 1) & mask;
        index_[s] = static_cast<std::int32_t>(k);
        ++used_slots_;
    }
}

void Hash::MakeRoomForOne() {
    if (!NeedsRoom()) return;
    // Too many deleted slots: compacting frees them; otherwise grow.
    if (dead_ > 0 && dead_ >= Len()) Compact();
    std::size_t capacity = index_.empty() ? 8 : index_.size();
    while (2 * (Len() + 1) > capacity) capacity <<= 1;
    Rehash(capacity);
}

void Hash::Place(std::size_t slot, Value&& key, std::uint64_t code, Value&& value) {
    if (index_[slot] == kEmpty) ++used_slots_;
    index_[slot] = static_cast<std::int32_t>(entries_.size());
    entries_.emplace_back(std::move(key), std::move(value), code);  // in place: no temporary Entry to move
}

void Hash::Set(const Value& key, Value value) {
    const std::uint64_t code = KeyCode(key);
    std::size_t free_slot = 0;
    const std::int64_t s = Slot(key, code, &free_slot);
    if (s >= 0) {
        entries_[static_cast<std::size_t>(index_[static_cast<std::size_t>(s)])].value = std::move(value);
        return;
    }
    if (NeedsRoom()) {
        MakeRoomForOne();
        Slot(key, code, &free_slot);  // the table was rebuilt: the free slot moved
    }
    Place(free_slot, Value(key), code, std::move(value));
}

void Hash::SetPair(const Entry& pair) {
    MakeRoomForOne();
    std::size_t free_slot = 0;
    const std::int64_t s = Slot(pair.key, pair.code, &free_slot);
    if (s >= 0)
        entries_[static_cast<std::size_t>(index_[static_cast<std::size_t>(s)])].value = pair.value;
    else
        Place(free_slot, Value(pair.key), pair.code, Value(pair.value));
}

void Hash::Set(std::string_view key, Value value) {
    const std::uint64_t code = TextKeyCode(key);
    std::size_t free_slot = 0;
    const std::int64_t s = Slot(key, code, &free_slot);
    if (s >= 0) {
        entries_[static_cast<std::size_t>(index_[static_cast<std::size_t>(s)])].value = std::move(value);
        return;
    }
    if (NeedsRoom()) {
        MakeRoomForOne();
        Slot(key, code, &free_slot);
    }
    Place(free_slot, Value(key), code, std::move(value));
}

void Hash::Delete(const Value& key) noexcept {
    EraseSlot(Slot(key, KeyCode(key)));
}

void Hash::Delete(std::string_view key) noexcept {
    EraseSlot(Slot(key, TextKeyCode(key)));
}

void Hash::EraseSlot(std::int64_t slot) noexcept {
    if (slot < 0) return;
    layout_ = NewLayout();
    Entry& e = entries_[static_cast<std::size_t>(index_[static_cast<std::size_t>(slot)])];
    e.live = false;
    e.key = Value();
    e.value = Value();
    index_[static_cast<std::size_t>(slot)] = kDeleted;
    ++dead_;
    if (dead_ > 16 && dead_ > Len()) Compact();
}

void Hash::Compact() noexcept {
    layout_ = NewLayout();
    std::size_t w = 0;
    for (std::size_t r = 0; r < entries_.size(); ++r)
        if (entries_[r].live) {
            if (w != r) entries_[w] = std::move(entries_[r]);
            ++w;
        }
    entries_.resize(w);
    dead_ = 0;
    RebuildIndex();
}

Hash& Hash::operator=(const Hash& other) {
    if (this != &other) *this = Hash(other);
    return *this;
}

Hash& Hash::operator=(Hash&& other) noexcept {
    entries_ = std::move(other.entries_);
    index_ = std::move(other.index_);
    dead_ = std::exchange(other.dead_, 0);
    used_slots_ = std::exchange(other.used_slots_, 0);
    layout_ = NewLayout();
    other.layout_ = NewLayout();
    other.entries_.clear();
    other.index_.clear();
    return *this;
}

std::size_t Hash::PositionOf(std::string_view key, std::uint64_t code) const noexcept {
    const std::int64_t s = Slot(key, code);
    return s < 0 ? SIZE_MAX : static_cast<std::size_t>(index_[static_cast<std::size_t>(s)]);
}

ArrayPtr Hash::Keys() const {
    auto keys = std::make_shared<Array>();
    keys->items.reserve(Len());
    for (const Entry& e : entries_)
        if (e.live) keys->items.push_back(e.key);
    return keys;
}

}  // namespace informula
