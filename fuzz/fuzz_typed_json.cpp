// Fuzz target: the command line tool's typed JSON layer and its JSON Lines session.
//
// Each input line is parsed as typed JSON in both text modes; what parses is written back, and the written
// text must parse again into the same value. "The same" allows for what the writer documents: a decimal
// shows at most 16 significant digits (so it comes back within that precision, with its places), a
// decimal whose text is no JSON number (asterisks) comes back as that text, and a whole decimal without
// places comes back integral. Then every line goes to one session, as `informula session` would hand it
// over, and each answer must be one line of valid JSON. The session runs in byte mode when the first line
// is exactly "#bytes".
//
// Checks that fail call __builtin_trap so that the fuzzer records the input.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "input_lines.h"
#include "informula/values.h"
#include "session.h"
#include "typed_json.h"

namespace {

using informula::Number;
using informula::Value;
using informula::cli::ParseTypedJson;
using informula::cli::Session;
using informula::cli::TextMode;
using informula::cli::WriteTypedJson;

[[noreturn]] void Fail(const char* what, std::string_view a, std::string_view b) {
    std::fprintf(stderr, "%s\n  first:  %.*s\n  second: %.*s\n", what, static_cast<int>(a.size()), a.data(),
                 static_cast<int>(b.size()), b.data());
    __builtin_trap();
}

bool SameNumber(const Number& first, const Value& again) {
    if (first.integral) return again.IsInt() && again.AsNumber().i == first.i;
    if (!again.IsNumber()) {
        // Only a decimal whose text is no JSON number is written as a string, and then as that very text.
        return again.IsText() && again.AsText() == informula::TrimmedNumberText(first);
    }
    const Number& n = again.AsNumber();
    if (!n.integral && n.places != first.places) return false;
    if (n.integral && first.places != 0) return false;
    const double a = first.d;
    const double b = n.AsDouble();
    if (a == b) return true;
    // 16 significant digits, and the last shown place, bound the difference.
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= scale * 1e-14 + 0.5 * std::pow(10.0, -first.places);
}

bool SameValue(const Value& first, const Value& again) {
    if (first.IsNumber()) return SameNumber(first.AsNumber(), again);
    if (first.kind() != again.kind()) return false;
    switch (first.kind()) {
        case informula::Kind::Nil: return true;
        case informula::Kind::Logical: return first.AsLogical() == again.AsLogical();
        case informula::Kind::Text: return first.AsText() == again.AsText();
        case informula::Kind::Date:
        case informula::Kind::Timestamp:
            return first.DayNumber() == again.DayNumber() && first.Millis() == again.Millis();
        case informula::Kind::Array: {
            const auto& a = first.AsArray().items;
            const auto& b = again.AsArray().items;
            if (a.size() != b.size()) return false;
            for (std::size_t k = 0; k < a.size(); ++k)
                if (!SameValue(a[k], b[k])) return false;
            return true;
        }
        case informula::Kind::Hash: {
            const informula::Hash& a = first.AsHash();
            const informula::Hash& b = again.AsHash();
            if (a.Len() != b.Len()) return false;
            auto ia = a.begin();
            auto ib = b.begin();
            for (; ia != a.end(); ++ia, ++ib)
                if (!informula::ExactEquals(ia->key, ib->key) || !SameValue(ia->value, ib->value))
                    return false;
            return true;
        }
        default: return false;  // objects are never parsed
    }
}

void RoundTrip(std::string_view line, TextMode mode) {
    std::string error;
    const std::optional<Value> value = ParseTypedJson(line, mode, error);
    if (!value) return;
    const std::string written = WriteTypedJson(*value, mode);
    const std::optional<Value> again = ParseTypedJson(written, mode, error);
    if (!again) Fail("written JSON does not parse back", written, error);
    if (!SameValue(*value, *again)) Fail("written JSON parses back to another value", line, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const TextMode session_mode = input.starts_with("#bytes\n") ? TextMode::Bytes : TextMode::Windows1252;
    Session session(session_mode);

    informula::fuzz::ForEachLine(input, [&](std::string_view line) {
        RoundTrip(line, TextMode::Windows1252);
        RoundTrip(line, TextMode::Bytes);

        const std::string answer = session.Handle(line);
        if (answer.find('\n') != std::string::npos) Fail("a session answer spans lines", line, answer);
        if (!nlohmann::json::accept(answer)) Fail("a session answer is not JSON", line, answer);
    });
    return 0;
}
