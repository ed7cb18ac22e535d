// The one dynamic value type that every part of informula trades in.
//
// A Value is a small tagged variant. Scalars (nil, logical, number, text, date, timestamp) are held by
// value; arrays, hashes and objects are shared containers: copying a Value that holds one shares the
// container, so a change made through one holder is seen by every holder. Hash::Clone makes the
// independent deep copy.
//
// Texts are byte strings: each byte is one Windows-1252 character (see text_rules.h for the case
// mapping and the collation).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace informula {

enum class Kind : std::uint8_t { Nil, Logical, Number, Text, Date, Timestamp, Array, Hash, Object };

// The one-letter kind code: U L N C D T A H O.
char KindCode(Kind kind) noexcept;

// A number is integral (an exact signed 64-bit integer) or decimal (a double plus the count of decimal
// places its text form shows). Both carry a display width, used only by the padded text forms.
struct Number {
    bool integral = true;
    std::int64_t i = 0;  // the value when integral
    double d = 0.0;      // the value when decimal
    int places = 0;      // decimal places (0 for integral numbers)
    int width = 10;      // display width

    double AsDouble() const noexcept { return integral ? static_cast<double>(i) : d; }

    // Integral number with the width rule of arithmetic results.
    static Number Int(std::int64_t v) noexcept;  // (defined below ArithmeticWidth)
    static Number Int(std::int64_t v, int width) noexcept { return Number{true, v, 0.0, 0, width}; }
    // Decimal number with the width rule of arithmetic results.
    static Number Dec(double v, int places) noexcept;
    static Number Dec(double v, int places, int width) noexcept { return Number{false, 0, v, places, width}; }
};

// Width of arithmetic results: 10 for values in [-999999999, 9999999999], else 20.
inline int ArithmeticWidth(double v) noexcept {
    return (v >= -999999999.0 && v <= 9999999999.0) ? 10 : 20;
}
inline Number Number::Int(std::int64_t v) noexcept {
    return Number{true, v, 0.0, 0, ArithmeticWidth(static_cast<double>(v))};
}
inline Number Number::Dec(double v, int places) noexcept {
    return Number{false, 0, v, places, ArithmeticWidth(v)};
}

class Array;
class Hash;

// Base of the system's classes that values can refer to (the evaluator holds its function library
// this way). Objects are references: never copied, never empty.
class Object {
  public:
    virtual ~Object() = default;
    virtual std::string_view ClassName() const noexcept = 0;
};

using ArrayPtr = std::shared_ptr<Array>;
using HashPtr = std::shared_ptr<Hash>;
using ObjectPtr = std::shared_ptr<Object>;

struct DateValue {
    std::int64_t day = 0;  // Julian day number; 0 is the empty date
};
struct TimestampValue {
    std::int64_t day = 0;
    std::int64_t ms = 0;  // milliseconds since midnight
};

class Value {
  public:
    Value() noexcept = default;  // nil
    Value(bool b) noexcept : v_(b) {}
    Value(const Number& n) noexcept : v_(n) {}
    Value(std::string s) noexcept : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(DateValue d) noexcept : v_(d) {}
    Value(TimestampValue t) noexcept : v_(t) {}
    Value(ArrayPtr a) noexcept;
    Value(HashPtr h) noexcept;
    Value(ObjectPtr o) noexcept;
    // Integral numbers from any integer type, with the arithmetic width rule.
    template <typename I, typename = std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>>
    Value(I n) noexcept : v_(Number::Int(static_cast<std::int64_t>(n))) {}

    static Value Date(std::int64_t day) noexcept { return Value(DateValue{day}); }
    static Value Timestamp(std::int64_t day, std::int64_t ms) noexcept {
        return Value(TimestampValue{day, ms});
    }
    static Value Dec(double v, int places) noexcept { return Value(Number::Dec(v, places)); }
    static Value NewArray(std::size_t n = 0);
    static Value NewHash();

    Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
    char KindCode() const noexcept { return informula::KindCode(kind()); }

    bool IsNil() const noexcept { return kind() == Kind::Nil; }
    bool IsLogical() const noexcept { return kind() == Kind::Logical; }
    bool IsNumber() const noexcept { return kind() == Kind::Number; }
    bool IsText() const noexcept { return kind() == Kind::Text; }
    bool IsDate() const noexcept { return kind() == Kind::Date; }
    bool IsTimestamp() const noexcept { return kind() == Kind::Timestamp; }
    bool IsArray() const noexcept { return kind() == Kind::Array; }
    bool IsHash() const noexcept { return kind() == Kind::Hash; }
    bool IsObject() const noexcept { return kind() == Kind::Object; }
    bool IsInt() const noexcept { return IsNumber() && std::get<Number>(v_).integral; }

    // Accessors: call only after checking the kind.
    bool AsLogical() const noexcept { return std::get<bool>(v_); }
    const Number& AsNumber() const noexcept { return std::get<Number>(v_); }
    const std::string& AsText() const noexcept { return std::get<std::string>(v_); }
    std::string& MutableText() noexcept { return std::get<std::string>(v_); }
    Number& MutableNumber() noexcept { return std::get<Number>(v_); }
    std::int64_t DayNumber() const noexcept;  // dates and timestamps
    std::int64_t Millis() const noexcept;     // timestamps; 0 for dates
    Array& AsArray() const noexcept { return *std::get<ArrayPtr>(v_); }
    Hash& AsHash() const noexcept { return *std::get<HashPtr>(v_); }
    const ArrayPtr& ArrayRef() const noexcept { return std::get<ArrayPtr>(v_); }
    const HashPtr& HashRef() const noexcept { return std::get<HashPtr>(v_); }
    const ObjectPtr& ObjectRef() const noexcept { return std::get<ObjectPtr>(v_); }

    // Nil, false, zero, a blank text, the empty date, a timestamp 0/0, an empty array or hash.
    bool IsEmpty() const noexcept;

    // Identity of the shared container (arrays, hashes, objects); nullptr for scalars.
    const void* Identity() const noexcept;

  private:
    std::variant<std::monostate, bool, Number, std::string, DateValue, TimestampValue, ArrayPtr, HashPtr,
                 ObjectPtr>
        v_;
};

// Exact equality (==). Mixed kinds are a fault; here they answer false.
bool ExactEquals(const Value& a, const Value& b) noexcept;

// Loose equality, the base of the not-equal test: a text equals every prefix of itself under the
// collation, and anything equals the empty text. Mixed kinds and containers answer false.
bool LooseEquals(const Value& a, const Value& b) noexcept;

// Ordering: -1 when a < b, 0 when equal, 1 when a > b. For texts "abc" vs "ab" is 0 (neither less nor
// greater), while "ab" vs "abc" is -1. Kinds that have no order answer 0.
int Compare(const Value& a, const Value& b) noexcept;

}  // namespace informula
