/*
 * Gives each value kind a letter code and defines container construction, emptiness, identity and
 * three comparisons of differing strictness. ExactEquals needs the same kind, apart from dates and
 * timestamps, and matches containers by identity. LooseEquals treats a text as equal to any text
 * it begins with and lets a date match a timestamp on the day alone. Compare orders dates, numbers
 * and texts and answers 0 for unrelated kinds. DayNumber and Millis give 0 for kinds that lack
 * them.
 */
#include "informula/values/value.h"

#include "informula/values/containers.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"

namespace informula {

char KindCode(Kind kind) noexcept {
    static constexpr char kCodes[] = {'U', 'L', 'N', 'C', 'D', 'T', 'A', 'H', 'O'};
    // The position of each Kind enumerator picks its letter, so this table must follow the
    // enumeration's order.
    return kCodes[static_cast<int>(kind)];
}

// A null container pointer would break the sharing contract; it stands for nil instead.
Value::Value(ArrayPtr a) noexcept {
    if (a) v_ = std::move(a);
}
Value::Value(HashPtr h) noexcept {
    if (h) v_ = std::move(h);
}
Value::Value(ObjectPtr o) noexcept {
    if (o) v_ = std::move(o);
}

Value Value::NewArray(std::size_t n) {
    return Value(std::make_shared<Array>(n));
}
Value Value::NewHash() {
    return Value(std::make_shared<Hash>());
}

std::int64_t Value::DayNumber() const noexcept {
    if (IsDate()) return std::get<DateValue>(v_).day;
    if (IsTimestamp()) return std::get<TimestampValue>(v_).day;
    return 0;
}

std::int64_t Value::Millis() const noexcept {
    return IsTimestamp() ? std::get<TimestampValue>(v_).ms : 0;
}

bool Value::IsEmpty() const noexcept {
    switch (kind()) {
        case Kind::Nil:
            return true;
        case Kind::Logical:
            return !AsLogical();
        case Kind::Number:
            // A number is empty when its double is zero, whether it is integral or decimal.
            return AsNumber().AsDouble() == 0.0;
        case Kind::Text:
            // A text holding only blanks, tabs, line feeds and carriage returns counts as empty,
            // as does "".
            return IsBlankText(AsText());
        case Kind::Date:
            return DayNumber() == 0;
        case Kind::Timestamp:
            return DayNumber() == 0 && Millis() == 0;
        case Kind::Array:
            return AsArray().Len() == 0;
        case Kind::Hash:
            return AsHash().Len() == 0;
        case Kind::Object:
            return false;
    }
    return false;
}

// Containers give their shared pointee's address, so two values holding one container have the
// same identity; every other kind gives null.
const void* Value::Identity() const noexcept {
    switch (kind()) {
        case Kind::Array:
            return ArrayRef().get();
        case Kind::Hash:
            return HashRef().get();
        case Kind::Object:
            return ObjectRef().get();
        default:
            return nullptr;
    }
}

namespace {

bool NumbersEqual(const Number& a, const Number& b) noexcept {
    // Two integral numbers compare exactly as 64-bit integers; any other pair is compared as
    // doubles.
    if (a.integral && b.integral) return a.i == b.i;
    return a.AsDouble() == b.AsDouble();
}

bool IsDateLike(const Value& v) noexcept {
    return v.IsDate() || v.IsTimestamp();
}

// Collation order of two texts over their first n bytes: <0, 0 or >0.
int CollateN(std::string_view a, std::string_view b, std::size_t n) noexcept {
    for (std::size_t k = 0; k < n; ++k) {
        const auto ca = static_cast<unsigned char>(a[k]);
        const auto cb = static_cast<unsigned char>(b[k]);
        // Only differing bytes are weighed, by collation weight, so 'N' sorts before 'Ñ' and 'Ñ'
        // before 'O'.
        if (ca != cb) return CollationWeight(ca) < CollationWeight(cb) ? -1 : 1;
    }
    return 0;
}

}  // namespace

bool ExactEquals(const Value& a, const Value& b) noexcept {
    const auto same_instant = [&] { return a.DayNumber() == b.DayNumber() && a.Millis() == b.Millis(); };
    // Across kinds only a date and a timestamp can be equal, and because a date's Millis reads 0
    // it matches only a timestamp at midnight.
    if (a.kind() != b.kind()) return IsDateLike(a) && IsDateLike(b) && same_instant();
    switch (a.kind()) {
        case Kind::Date:
        case Kind::Timestamp:
            return same_instant();
        case Kind::Nil:
            return true;
        case Kind::Logical:
            return a.AsLogical() == b.AsLogical();
        case Kind::Number:
            return NumbersEqual(a.AsNumber(), b.AsNumber());
        case Kind::Text:
            return SameText(a.AsText(), b.AsText());
        case Kind::Array:
        case Kind::Hash:
        case Kind::Object:
            // Containers are equal only when they are the same shared instance, never by content.
            return a.Identity() == b.Identity();
        default:
            return false;
    }
}

bool LooseEquals(const Value& a, const Value& b) noexcept {
    if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
    if (IsDateLike(a) && IsDateLike(b)) {
        if (a.DayNumber() != b.DayNumber()) return false;
        // When either side is a plain date, the day alone decides, so a date loosely equals every
        // timestamp of that day.
        return !(a.IsTimestamp() && b.IsTimestamp()) || a.Millis() == b.Millis();
    }
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Logical:
            return a.AsLogical() == b.AsLogical();
        case Kind::Number:
            return NumbersEqual(a.AsNumber(), b.AsNumber());
        case Kind::Text: {
            const std::string& l = a.AsText();
            const std::string& r = b.AsText();
            // The right text acts as a prefix: an empty right side matches anything, and "ABCD"
            // loosely equals "AB", but "AB" does not equal "ABCD".
            if (r.empty()) return true;
            return l.size() >= r.size() && CollateN(l, r, r.size()) == 0;
        }
        default:
            return false;
    }
}

int Compare(const Value& a, const Value& b) noexcept {
    if (IsDateLike(a) && IsDateLike(b)) {
        if (a.DayNumber() != b.DayNumber()) return a.DayNumber() < b.DayNumber() ? -1 : 1;
        if (a.IsTimestamp() && b.IsTimestamp() && a.Millis() != b.Millis())
            return a.Millis() < b.Millis() ? -1 : 1;
        return 0;
    }
    // Values of unrelated kinds compare as 0 instead of being ordered.
    if (a.kind() != b.kind()) return 0;
    switch (a.kind()) {
        case Kind::Logical:
            return static_cast<int>(a.AsLogical()) - static_cast<int>(b.AsLogical());
        case Kind::Number: {
            const Number& x = a.AsNumber();
            const Number& y = b.AsNumber();
            if (x.integral && y.integral) return x.i < y.i ? -1 : (x.i > y.i ? 1 : 0);
            const double dx = x.AsDouble(), dy = y.AsDouble();
            return dx < dy ? -1 : (dx > dy ? 1 : 0);
        }
        case Kind::Text: {
            const std::string& l = a.AsText();
            const std::string& r = b.AsText();
            if (r.empty()) return 0;
            if (l.empty()) return -1;
            const std::size_t n = l.size() < r.size() ? l.size() : r.size();
            if (const int c = CollateN(l, r, n); c != 0) return c;
            // A shorter left text is smaller, but a longer left that starts with the right counts
            // as equal: "ABC" against "AB" gives 0, while "AB" against "ABC" gives -1.
            return l.size() < r.size() ? -1 : 0;
        }
        default:
            return 0;
    }
}

}  // namespace informula
