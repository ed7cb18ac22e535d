// The value-to-text and numeric-text rules shared by the library's functions.
#include "informula/functions/value_rules.h"

#include <charconv>

#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"

namespace informula {

namespace {

// True when the number equals its truncation. The truncation carries a guard factor, so a huge decimal
// (around 1e16 and beyond) can truncate to a different whole number than itself and then keeps its decimals.
bool IsIntegralValued(const Number& n) {
    if (n.integral) return true;
    const Number t = Truncate(n);
    return t.AsDouble() == n.d;
}

void AppendNumberText(const Number& n, std::string& out) {
    if (n.integral) {
        // A 64-bit integer always fits the 20-character field, so the field is just the plain digits.
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, n.i);
        out.assign(buf, res.ptr);
        return;
    }
    out = IsIntegralValued(n) ? FixedNumberText(n, 20, 0) : DefaultNumberText(n);
    const std::size_t first = out.find_first_not_of(' ');
    out.erase(0, first == std::string::npos ? out.size() : first);
}

}  // namespace

std::string_view ValueToTextView(const Value& x, std::string& scratch) {
    switch (x.kind()) {
        case Kind::Text:
            return x.AsText();
        case Kind::Nil:
            scratch.clear();
            return scratch;
        case Kind::Logical:
            scratch.assign(x.AsLogical() ? 1 : 0, '1');
            return scratch;
        case Kind::Number:
            AppendNumberText(x.AsNumber(), scratch);
            return scratch;
        case Kind::Date:
        case Kind::Timestamp:
            scratch = Trim(DisplayText(x));
            return scratch;
        case Kind::Array:
        case Kind::Hash:
        case Kind::Object:
            break;
    }
    scratch.clear();
    return scratch;
}

std::string ValueToText(const Value& x) {
    if (x.IsText()) return x.AsText();
    std::string scratch;
    ValueToTextView(x, scratch);
    return scratch;
}

std::string ValueToDisplayText(const Value& x) {
    if (x.IsNil()) return "";
    if (x.IsLogical()) return x.AsLogical() ? "true" : "false";
    return ValueToText(x);
}

Number NumberThroughText(const Value& x) {
    std::string scratch;
    const std::string_view text = ValueToTextView(x, scratch);
    if (x.IsNumber() && !text.empty() && text.front() == '*') return x.AsNumber();
    return TextToNumber(text);
}

bool IsNumericValue(const Value& x) noexcept {
    return x.IsNumber() || (x.IsText() && IsNumericText(x.AsText()));
}

bool IsNumericText(std::string_view text) noexcept {
    const std::string_view t = TrimView(text);
    if (t.empty()) return false;
    bool digit = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' || c == ',') {
            // Both separators pass anywhere: the reading that follows stops at the first comma or second point.
        } else if (i == 0 && (c == '+' || c == '-')) {
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace informula
