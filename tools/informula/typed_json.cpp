/*
 * Converts between JSON text and engine values in both directions. Parsing sends nlohmann's SAX
 * events into ValueBuilder. It keeps a stack of open arrays and hashes and files each finished
 * value into the container on top, or into `result` once the stack is empty. When a hash closes
 * and has the single key "$date" or "$timestamp", it becomes a date or timestamp. Decimal literals
 * take their places from the literal text. Writing recurses through the value, emits tagged
 * objects for dates, timestamps and objects, and writes containers nested kMaxDepth deep as null.
 */
#include "typed_json.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <vector>

#include "informula/values.h"
#include "informula/values/iso_dates.h"

namespace informula::cli {
namespace {

// Deeper input is refused rather than risking the stack of a recursive consumer.
constexpr std::size_t kMaxDepth = 512;

// The places a number written with an exponent shows once written out: 1e-7 has 7, 2.50e1 has 1, 1e3 none.
// A number too small for kMaxExponentPlaces of them is 0 to all of them anyway.
int ExponentPlaces(std::string_view literal, std::size_t point, std::size_t exponent) {
    constexpr int kMaxExponentPlaces = 30;
    // Digits between the point and the exponent marker: for "2.50e1" the point is at 1 and the
    // marker at 4, giving 2.
    const int fraction = point == std::string::npos ? 0 : static_cast<int>(exponent - point - 1);
    int power = 0;
    const std::string_view digits = literal.substr(exponent + 1);
    // Only a leading '-' counts as negative; a '+' is skipped by the digit loop like any other
    // non-digit.
    const bool negative = !digits.empty() && digits[0] == '-';
    for (const char c : digits) {
        if (c < '0' || c > '9') continue;
        // Capping at 1000 keeps power * 10 from overflowing int on a very long exponent; the clamp
        // below bounds the result anyway.
        power = std::min(power * 10 + (c - '0'), 1000);
    }
    // "2.50e1" gives 2 - 1 = 1, "1e-7" gives 0 + 7 = 7, and "1e3" gives -3, which the clamp raises
    // to 0.
    const int places = fraction + (negative ? power : -power);
    return std::clamp(places, 0, kMaxExponentPlaces);
}

// Builds values straight from the parser's events, which also hand over the literal text of decimal
// numbers (their places are part of the value).
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
  public:
    explicit ValueBuilder(TextMode mode) : mode_(mode) {}

    bool null() override { return Put(Value()); }
    bool boolean(bool b) override { return Put(Value(b)); }
    bool number_integer(number_integer_t v) override { return Put(Value(static_cast<std::int64_t>(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        // Values above INT64_MAX cannot be integral here, so they become decimals with 0 places,
        // rounded to the nearest double.
        if (v <= static_cast<number_unsigned_t>(INT64_MAX)) return Put(Value(static_cast<std::int64_t>(v)));
        return Put(Value(Number::Dec(static_cast<double>(v), 0)));
    }
    bool number_float(number_float_t v, const string_t& literal) override {
        const std::size_t point = literal.find('.');
        const std::size_t exponent = literal.find_first_of("eE");
        // With an exponent, the places come from ExponentPlaces rather than from counting
        // characters after the point.
        if (exponent != std::string::npos)
            return Put(Value(Number::Dec(v, ExponentPlaces(literal, point, exponent))));
        // No point and no exponent: an integer literal the parser could not hold in its integer
        // types, kept as a decimal with 0 places.
        if (point == std::string::npos) return Put(Value(Number::Dec(v, 0)));
        // TextToNumber supplies the width fields. The lines below then force a decimal with the
        // parser's double and clear the integral part.
        Number n = TextToNumber(literal);  // the engine's width rule for the same text
        n.integral = false;
        n.d = v;
        n.i = 0;
        // Characters after the point: "12.50" has size 5 and the point at 2, giving 2 places.
        n.places = static_cast<int>(literal.size() - point - 1);
        return Put(Value(n));
    }
    bool string(string_t& s) override {
        // FromUtf8 writes its message into error_ on failure, and returning false stops the parse.
        std::optional<std::string> bytes = FromUtf8(s, mode_, error_);
        return bytes && Put(Value(std::move(*bytes)));
    }
    bool binary(binary_t&) override { return Fail("binary values are not supported"); }
    bool start_object(std::size_t) override { return Open(Value::NewHash()); }
    bool key(string_t& k) override {
        std::optional<std::string> bytes = FromUtf8(k, mode_, error_);
        if (!bytes) return false;
        // The key waits in key_ until its value arrives in Put or Open.
        key_ = std::move(*bytes);
        return true;
    }
    bool end_object() override {
        Value done = Close();
        // Special returns nullopt both for an ordinary hash and for a bad tagged one. Only error_
        // tells these apart, so it is checked before Put.
        std::optional<Value> special = Special(done);
        if (!error_.empty()) return false;
        return Put(special ? *special : done);
    }
    bool start_array(std::size_t) override { return Open(Value::NewArray()); }
    bool end_array() override {
        Value done = Close();
        return Put(done);
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        // Keeps any message a callback already recorded instead of replacing it with the parser's.
        if (error_.empty())
            error_ = "invalid JSON at byte " + std::to_string(position) + ": " + Reason(ex.what());
        return false;
    }

    // Set only when a value completes with no container open, that is, the top-level value.
    std::optional<Value> result;
    std::string error_;

  private:
    struct Frame {
        Value container;
        std::string key;  // the key awaiting its value, for hashes
    };

    static std::string Reason(const std::string& what) {
        // Drop the library's "[json.exception...] parse error at line 1, column 3: " prefix.
        const std::size_t column = what.find("column ");
        // Searches from "column " so the message after the position prefix is kept. With no ": "
        // the whole text is returned.
        const std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
        return colon == std::string::npos ? what : what.substr(colon + 2);
    }

    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    bool Open(Value container) {
        // At most kMaxDepth containers are open at once; the next one fails the parse.
        if (stack_.size() >= kMaxDepth) return Fail("JSON nested deeper than " + std::to_string(kMaxDepth));
        Frame f{std::move(container), {}};
        // Only a child of a hash takes the pending key. It is saved in the frame because keys
        // inside the child overwrite key_ while the child is open.
        if (!stack_.empty() && stack_.back().container.IsHash()) f.key = std::move(key_);
        stack_.push_back(std::move(f));
        return true;
    }

    // Pops the finished container; the key it goes under in its parent becomes pending again.
    Value Close() {
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        // Restoring key_ lets the following Put file this container under its own key in the
        // parent.
        key_ = std::move(f.key);
        return std::move(f.container);
    }

    bool Put(Value v) {
        if (stack_.empty()) {
            result = std::move(v);
            return true;
        }
        Frame& top = stack_.back();
        if (top.container.IsArray())
            top.container.AsArray().Append(std::move(v));
        else
            top.container.AsHash().Set(std::string_view(key_), std::move(v));
        return true;
    }

    std::optional<Value> Special(const Value& h) {
        const Hash& hash = h.AsHash();
        // Only a hash with exactly one text key named "$date" or "$timestamp" is special;
        // {"$date": "x", "a": 1} stays a plain hash.
        if (hash.Len() != 1) return std::nullopt;
        const auto& entry = *hash.begin();
        if (!entry.key.IsText()) return std::nullopt;
        const std::string& k = entry.key.AsText();
        if (k != "$date" && k != "$timestamp") return std::nullopt;
        if (!entry.value.IsText()) {
            error_ = k + " needs a string";
            return std::nullopt;
        }
        const std::string& s = entry.value.AsText();
        if (k == "$date") {
            // An empty string is the empty date, day number 0, which is what Write emits for it.
            if (s.empty()) return Value::Date(0);
            if (const std::optional<DateValue> date = ParseIsoDate(s)) return Value(*date);
            error_ = "not a date (YYYY-MM-DD): \"" + s + "\"";
            return std::nullopt;
        }
        if (const std::optional<TimestampValue> stamp = ParseIsoTimestamp(s)) return Value(*stamp);
        error_ = "not a timestamp (YYYY-MM-DDTHH:MM:SS.fff): \"" + s + "\"";
        return std::nullopt;
    }

    TextMode mode_;
    std::vector<Frame> stack_;
    std::string key_;
};

}  // namespace

std::optional<Value> ParseTypedJson(std::string_view json, TextMode mode, std::string& error) {
    ValueBuilder builder(mode);
    bool ok = false;
    try {
        // Each event goes to the builder; a false return from any callback ends the parse with ok
        // false.
        ok = nlohmann::json::sax_parse(json.begin(), json.end(), &builder);
    } catch (const std::exception& ex) {  // the parser's own faults never leave this function
        error = ex.what();
        return std::nullopt;
    }
    // A failure without a recorded message is reported as plain "invalid JSON".
    if (!ok || !builder.result) {
        error = builder.error_.empty() ? "invalid JSON" : builder.error_;
        return std::nullopt;
    }
    return builder.result;
}

void AppendJsonString(std::string& out, std::string_view text, TextMode mode) {
    // Conversion comes first, so escaping runs over UTF-8 bytes and bytes of 0x80 and above pass
    // through unchanged.
    const std::string utf8 = ToUtf8(text, mode);
    out += '"';
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (u < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", u);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

namespace {

// A JSON number: -?(0|[1-9][0-9]*)(\.[0-9]+)?
bool IsJsonNumber(std::string_view s) {
    std::size_t k = 0;
    if (k < s.size() && s[k] == '-') ++k;
    if (k >= s.size() || s[k] < '0' || s[k] > '9') return false;
    // A leading zero may only stand alone or precede a point: "0" and "0.5" pass, "01" fails.
    // Exponents and '+' are never accepted.
    if (s[k] == '0' && k + 1 < s.size() && s[k + 1] != '.') return false;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
    if (k == s.size()) return true;
    // A point must have digits after it, so "1." fails.
    if (s[k] != '.' || ++k == s.size()) return false;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
    return k == s.size();
}

std::string IsoDate(std::int64_t day) {
    const CivilDate c = DecodeDayNumber(day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
    return buf;
}

void Write(std::string& out, const Value& v, TextMode mode, std::size_t depth) {
    switch (v.kind()) {
        case Kind::Nil:
            out += "null";
            return;
        case Kind::Logical:
            out += v.AsLogical() ? "true" : "false";
            return;
        case Kind::Number: {
            const Number& n = v.AsNumber();
            // Integral numbers are written as their plain 64-bit digits.
            if (n.integral) {
                out += std::to_string(n.i);
                return;
            }
            const std::string text = TrimmedNumberText(n);
            // Trimmed engine text is preferred when it is already a JSON number, so 2.50 keeps its
            // trailing zero.
            if (IsJsonNumber(text)) {
                out += text;
                return;
            }
            // A field too narrow for the number (its text is asterisks) still carries the number: the value
            // written out in full with its places (every digit of a whole number past 64 bits).
            char digits[400];
            // Fixed notation with the number's places, negative places treated as 0. A whole 1e20
            // becomes "100000000000000000000".
            const auto written = std::to_chars(digits, digits + sizeof digits, n.d, std::chars_format::fixed,
                                               std::max(n.places, 0));
            // NaN and infinity print as letters, which fail IsJsonNumber, so they fall back to a
            // string of the engine text.
            if (written.ec == std::errc() && IsJsonNumber(std::string_view(digits, written.ptr)))
                out.append(digits, written.ptr);
            else
                AppendJsonString(out, text, mode);  // not a finite number: nothing JSON can carry
            return;
        }
        case Kind::Text:
            AppendJsonString(out, v.AsText(), mode);
            return;
        case Kind::Date:
            out += "{\"$date\":\"";
            // Day number 0 is written as "" so it parses back to the empty date.
            if (v.DayNumber() != 0) out += IsoDate(v.DayNumber());
            out += "\"}";
            return;
        case Kind::Timestamp: {
            const std::string time = TimeDisplayText(v.Millis());
            out += "{\"$timestamp\":\"" + IsoDate(v.DayNumber()) + "T" + time + "\"}";
            return;
        }
        case Kind::Object:
            out += "{\"$object\":";
            // The class name is written in Bytes mode whatever mode the caller asked for.
            AppendJsonString(out, v.ObjectRef()->ClassName(), TextMode::Bytes);
            out += "}";
            return;
        case Kind::Array:
        case Kind::Hash:
            break;
    }
    // Containers at kMaxDepth or deeper become null, which also ends recursion through a cycle.
    if (depth >= kMaxDepth) {
        out += "null";
        return;
    }
    if (v.IsArray()) {
        out += '[';
        bool first = true;
        for (const Value& e : v.AsArray().items) {
            if (!first) out += ',';
            first = false;
            Write(out, e, mode, depth + 1);
        }
        out += ']';
        return;
    }
    out += '{';
    bool first = true;
    for (const auto& e : v.AsHash()) {
        if (!first) out += ',';
        first = false;
        // Non-text keys are written as their trimmed display text, so they read back as text keys.
        AppendJsonString(out, e.key.IsText() ? e.key.AsText() : Trim(DisplayText(e.key)), mode);
        out += ':';
        Write(out, e.value, mode, depth + 1);
    }
    out += '}';
}

}  // namespace

std::string WriteTypedJson(const Value& v, TextMode mode) {
    std::string out;
    // Writing starts at depth 0, so containers up to kMaxDepth - 1 levels down are written in
    // full.
    Write(out, v, mode, 0);
    return out;
}

}  // namespace informula::cli
