// The phases' states as bytes: fixed-width little-endian fields and length-prefixed texts, read back with
// every length checked against what is left.
#include <bit>
#include <cstring>

#include "partition_state.h"

namespace informula::report {

namespace {

// Told apart on reading, so that a start is never read as a summary.
constexpr std::uint64_t kSummaryMark = 0x31'4D'55'53'54'52'41'50u;  // "PARTSUM1"
constexpr std::uint64_t kStartMark = 0x31'54'52'41'54'53'54'50u;    // "PTSTART1"

// Reverses the eight bytes; used only on big-endian hosts, so the bytes are little-endian on every
// host.
constexpr std::uint64_t ByteSwapped(std::uint64_t v) noexcept {
    std::uint64_t r = 0;
    for (int b = 0; b < 8; ++b) r |= ((v >> (8 * b)) & 0xFF) << (8 * (7 - b));
    return r;
}

// Appends fields to one string, and Take moves that string out at the end.
class Writer {
  public:
    void U64(std::uint64_t v) {
        if constexpr (std::endian::native == std::endian::big) v = ByteSwapped(v);
        char bytes[8];
        std::memcpy(bytes, &v, 8);
        out_.append(bytes, 8);
    }
    void Byte(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
    // An 8-byte length and then the raw bytes, with no terminator.
    void Text(std::string_view t) {
        U64(t.size());
        out_.append(t);
    }
    // Four 8-byte fields, 32 bytes in all: the flag, the integer or the double's bit pattern,
    // places, and width. DecodeStart bounds the totals' count by that size.
    void Num(const Number& n) {
        U64(n.integral ? 1 : 0);
        I64(n.integral ? n.i : static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(n.d)));
        I64(n.places);
        I64(n.width);
    }
    // A running total's share, of which there is one a record: a tag (none, whole, decimal) and the
    // value, with its places for a decimal (a share's width plays no part in a sum).
    void Share(const std::optional<Number>& n) {
        // One byte for none, 9 for a whole number, 17 for a decimal.
        if (!n) return Byte(0);
        Byte(n->integral ? 1 : 2);
        I64(n->integral ? n->i : static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(n->d)));
        if (!n->integral) U64(static_cast<std::uint64_t>(n->places));
    }
    void MaybeNum(const std::optional<Number>& n) {
        U64(n ? 1 : 0);
        if (n) Num(*n);
    }
    // With keys, each span takes at least 24 bytes: begin, end and the key's length.
    void Spans(const std::vector<std::vector<GroupSpan>>& levels, bool keys) {
        U64(levels.size());
        for (const std::vector<GroupSpan>& spans : levels) {
            U64(spans.size());
            for (const GroupSpan& s : spans) {
                U64(s.begin);
                U64(s.end);
                if (keys) Text(s.key);
            }
        }
    }
    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
};

class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const noexcept { return ok_; }
    // True only with no failure and nothing left, so decoders use it to reject trailing bytes.
    bool done() const noexcept { return ok_ && in_.empty(); }

    std::uint64_t U64() {
        // A failure returns 0 and empties the input, so every later read also fails and yields
        // zero or empty. Decoders can therefore check once at the end.
        if (in_.size() < 8) return Fail();
        std::uint64_t v = 0;
        std::memcpy(&v, in_.data(), 8);
        in_.remove_prefix(8);
        if constexpr (std::endian::native == std::endian::big) v = ByteSwapped(v);
        return v;
    }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    std::uint8_t Byte() {
        if (in_.empty()) return static_cast<std::uint8_t>(Fail());
        const auto b = static_cast<std::uint8_t>(in_[0]);
        in_.remove_prefix(1);
        return b;
    }
    // A count of things each at least `least` bytes long: no more than the bytes left can hold.
    std::size_t Count(std::size_t least) {
        const std::uint64_t n = U64();
        if (n > in_.size() / least) return Fail();
        return static_cast<std::size_t>(n);
    }
    // A view into the bytes the Reader was given, valid only while those bytes live.
    std::string_view View() {
        const std::size_t n = Count(1);
        if (!ok_) return {};
        const std::string_view t = in_.substr(0, n);
        in_.remove_prefix(n);
        return t;
    }
    std::string Text() { return std::string(View()); }
    std::string_view Rest() const noexcept { return in_; }
    Number Num() {
        Number n;
        n.integral = U64() != 0;
        const std::int64_t bits = I64();
        if (n.integral)
            n.i = bits;
        else
            n.d = std::bit_cast<double>(static_cast<std::uint64_t>(bits));
        n.places = static_cast<int>(I64());
        n.width = static_cast<int>(I64());
        return n;
    }
    std::optional<Number> Share() {
        const std::uint8_t tag = Byte();
        // Tag 0 is an absent share; a tag above 2 fails the read and also gives nullopt.
        if (tag == 0 || tag > 2) {
            if (tag > 2) Fail();
            return std::nullopt;
        }
        const std::int64_t bits = I64();
        if (tag == 1) return Number::Int(bits);
        const std::uint64_t places = U64();
        if (places > std::uint64_t{1} << 16) Fail();
        return Number::Dec(std::bit_cast<double>(static_cast<std::uint64_t>(bits)), static_cast<int>(places));
    }
    std::optional<Number> MaybeNum() {
        if (U64() == 0) return std::nullopt;
        return Num();
    }
    std::vector<std::vector<GroupSpan>> Spans(bool keys) {
        // A level takes at least its 8-byte span count, and a span takes at least its begin and
        // end.
        std::vector<std::vector<GroupSpan>> levels(Count(8));
        for (std::vector<GroupSpan>& spans : levels) {
            spans.resize(Count(16));
            for (GroupSpan& s : spans) {
                s.begin = static_cast<std::size_t>(U64());
                s.end = static_cast<std::size_t>(U64());
                if (keys) s.key = Text();
                // Empty spans pass here; TileRecords rejects them later.
                if (s.end < s.begin) Fail();
            }
        }
        return levels;
    }

  private:
    std::uint64_t Fail() {
        ok_ = false;
        in_ = {};
        return 0;
    }
    std::string_view in_;
    bool ok_ = true;
};

// Whether every level's groups cover `count` records in order, each group at least one record: what a walk
// over the groups relies on.
bool TileRecords(const std::vector<std::vector<GroupSpan>>& levels, std::size_t count) {
    // With count 5, [0,2) [2,5) tiles. [0,2) [3,5) fails on the gap, and a level with no spans
    // tiles only a count of 0.
    for (const std::vector<GroupSpan>& spans : levels) {
        std::size_t next = 0;
        for (const GroupSpan& s : spans) {
            if (s.begin != next || s.end <= s.begin) return false;
            next = s.end;
        }
        if (next != count) return false;
    }
    return true;
}

}  // namespace

// Each column's shares are packed into one length-prefixed text after its share count. This lets
// DecodeSummary keep the column as a view that SummaryView::Shares reads lazily.
std::string Encode(const PartitionSummary& summary) {
    Writer w;
    w.U64(kSummaryMark);
    w.U64(summary.count);
    w.Spans(summary.groups, true);
    w.U64(summary.shares.size());
    for (const std::vector<std::optional<Number>>& column : summary.shares) {
        Writer shares;
        for (const std::optional<Number>& n : column) shares.Share(n);
        w.U64(column.size());
        w.Text(shares.Take());
    }
    return w.Take();
}

std::string Encode(const PartitionStart& start) {
    Writer w;
    w.U64(kStartMark);
    w.U64(start.offset);
    w.U64(start.total);
    w.I64(start.pages);
    w.U64(start.page_of.size());
    for (std::int64_t p : start.page_of) w.I64(p);
    w.Spans(start.groups, false);
    // `continued` first, then `continues`, each as a count and then one 8-byte flag per entry.
    for (const std::vector<bool>* flags : {&start.continued, &start.continues}) {
        w.U64(flags->size());
        for (bool f : *flags) w.U64(f ? 1 : 0);
    }
    // Key => pages; nothing when there are no groups.
    const bool by_key = start.pages_by_key.IsHash();
    w.U64(by_key ? start.pages_by_key.AsHash().Len() : 0);
    if (by_key)
        for (const Hash::Entry& e : start.pages_by_key.AsHash()) {
            w.Text(e.key.AsText());
            const std::vector<Value>& pages = e.value.AsArray().items;
            w.U64(pages.size());
            for (const Value& p : pages) w.I64(p.AsNumber().i);
        }
    // Written after the entries, so that an empty hash and nil decode differently.
    w.U64(by_key ? 1 : 0);
    w.U64(start.totals.size());
    for (const Number& n : start.totals) w.Num(n);
    w.U64(start.ahead.size());
    for (const std::optional<Number>& n : start.ahead) w.MaybeNum(n);
    w.U64(start.summary ? 1 : 0);
    return w.Take();
}

// Consumes one share from the front on each call and keeps the rest for the next call.
std::optional<Number> SummaryView::Shares::Next() {
    Reader r(bytes_);
    std::optional<Number> n = r.Share();
    bytes_ = r.Rest();
    return n;
}

// Nullopt on a wrong mark, a failed read, leftover bytes, a column whose share count is not
// `count`, or groups that do not tile the records. The returned views point into `bytes`.
std::optional<SummaryView> DecodeSummary(std::string_view bytes) {
    Reader r(bytes);
    if (r.U64() != kSummaryMark) return std::nullopt;
    SummaryView summary;
    summary.count = static_cast<std::size_t>(r.U64());
    summary.groups = r.Spans(true);
    // A column takes at least its count and its text's length, 16 bytes.
    summary.shares.resize(r.Count(16));
    for (std::string_view& column : summary.shares) {
        const std::size_t count = r.Count(1);
        column = r.View();
        // Every share read once here, so that reading them again cannot fail.
        Reader check(column);
        for (std::size_t k = 0; k < count; ++k) check.Share();
        // `done` also rejects a column whose text runs past its last share.
        if (count != summary.count || !check.done()) return std::nullopt;
    }
    if (!r.done() || !TileRecords(summary.groups, summary.count)) return std::nullopt;
    return summary;
}

std::optional<PartitionStart> DecodeStart(std::string_view bytes) {
    Reader r(bytes);
    if (r.U64() != kStartMark) return std::nullopt;
    PartitionStart start;
    start.offset = static_cast<std::size_t>(r.U64());
    start.total = static_cast<std::size_t>(r.U64());
    start.pages = r.I64();
    start.page_of.resize(r.Count(8));
    for (std::int64_t& p : start.page_of) p = r.I64();
    start.groups = r.Spans(false);
    for (std::vector<bool>* flags : {&start.continued, &start.continues}) {
        flags->resize(r.Count(8));
        for (std::size_t k = 0; k < flags->size(); ++k) (*flags)[k] = r.U64() != 0;
    }
    // The keys are read even when the flag that follows says there was no hash; in that case they
    // are dropped.
    auto pages_by_key = MakeHash();
    // Each key takes at least its length and its page count; the `ok` test ends the loop once a
    // read fails.
    for (std::size_t keys = r.Count(16); keys > 0 && r.ok(); --keys) {
        std::string key = r.Text();
        auto pages = MakeArray();
        for (std::size_t n = r.Count(8); n > 0 && r.ok(); --n) pages->items.emplace_back(r.I64());
        pages_by_key->Set(Value(std::move(key)), Value(std::move(pages)));
    }
    if (r.U64() != 0) start.pages_by_key = Value(std::move(pages_by_key));
    start.totals.resize(r.Count(32));
    for (Number& n : start.totals) n = r.Num();
    start.ahead.resize(r.Count(8));
    for (std::optional<Number>& n : start.ahead) n = r.MaybeNum();
    start.summary = r.U64() != 0;
    const std::size_t levels = start.groups.size();
    // `page_of` sets this part's record count, which the groups must tile. The part must also lie
    // in the report, written as a subtraction so no sum overflows. Example: offset 90 and total
    // 100 allow 10 records, and 11 fail.
    if (!r.done() || !TileRecords(start.groups, start.page_of.size()) || start.continued.size() != levels ||
        start.continues.size() != levels || start.ahead.size() != start.totals.size() ||
        start.offset > start.total || start.page_of.size() > start.total - start.offset)
        return std::nullopt;
    return start;
}

}  // namespace informula::report
