// The value rules as free functions: how any value becomes text, when a value counts as a number, and how
// a positional argument is read with a default. The evaluator, the function library and the barcode class
// each keep private methods of their historical names (ValorAString, EsNumerico, ArgAt) that call these,
// so the three can never disagree.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "informula/values/value.h"

namespace informula {

// nil -> ""; a text -> itself; an integral-valued number -> its plain digits (fixed text, width 20, no
// decimals, trimmed); any other number -> its default number text trimmed, showing its own places
// (10 / 4 -> "2.50"); true -> "1", false -> ""; dates, timestamps -> display text trimmed (the empty date
// is "/  /"); arrays, hashes, objects -> "".
std::string ValueToText(const Value& x);

// The form in which results are shown and joined: nil -> "", logicals as the words "true" and "false",
// anything else as ValueToText.
std::string ValueToDisplayText(const Value& x);
// The same, viewed as ValueToTextView views it: in place for a text, else in `scratch`.
std::string_view ValueToDisplayTextView(const Value& x, std::string& scratch);

// Like ValueToText, but a text value is viewed in place instead of copied. `scratch` holds the converted
// text of every other kind and must outlive the returned view.
std::string_view ValueToTextView(const Value& x, std::string& scratch);

// The number a value reads as: text to number of ValueToText(x), so a computed number keeps exactly the
// places its text shows (1 / 3 reads back as 0.33). A number too large for its text (which then shows
// asterisks) is taken as itself rather than read as 0.
Number NumberThroughText(const Value& x);
Number NumberThroughText(const Number& n);
// NumberThroughText of a number about to enter an operation (Add, Subtract, Multiply, Divide): the same
// value, nature and places. An integral number skips the reading, which would change only its width (the
// smallest one excepted, whose digits read back as a decimal), and no operation reads a width. Answers n
// itself, or `lectura` holding the reading: a number just computed is not copied whole.
inline const Number& OperandThroughText(const Number& n, Number& lectura) {
    if (n.integral && n.i != std::numeric_limits<std::int64_t>::min()) return n;
    lectura = NumberThroughText(n);
    return lectura;
}
// The same, always by writing the text and reading it back. NumberThroughText answers a decimal without
// the text where the reading is certain; this one is the definition it is tested against.
Number NumberThroughTextSlow(const Value& x);

// A number is numeric. A text is numeric when, trimmed, it is non-empty, made only of digits, "." and ","
// (anywhere, any number of times) plus one optional leading "+" or "-", and holds at least one digit.
// Every other kind is not.
bool IsNumericValue(const Value& x) noexcept;
// The same test on a text.
bool IsNumericText(std::string_view text) noexcept;

// The element at 1-based position `pos` when 1 <= pos <= args.size() (a present nil included), else
// `fallback`. The reference points into `args` or is `fallback` itself: both must outlive it.
inline const Value& ArgumentAt(std::span<const Value> args, std::int64_t pos,
                               const Value& fallback) noexcept {
    if (pos >= 1 && static_cast<std::uint64_t>(pos) <= args.size())
        return args[static_cast<std::size_t>(pos - 1)];
    return fallback;
}

}  // namespace informula
