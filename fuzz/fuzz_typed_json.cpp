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
// The session's evaluator works within small work limits, so that each run takes milliseconds: they are
// set before the first line, and again after every request that replaces the options ("new", "options"),
// lowered to the request's own limits when those are smaller. The libFuzzer build skips inputs longer
// than kMaxInputBytes. The replay runner of `make test` also runs each input in a session at the engine's
// own limits, where the reproducers of old faults (answers of many MiB) live.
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

#include "informula/values.h"
#include "input_lines.h"
#include "session.h"
#include "typed_json.h"

namespace {

using informula::Number;
using informula::Value;
using informula::cli::ParseTypedJson;
using informula::cli::Session;
using informula::cli::TextMode;
using informula::cli::WriteTypedJson;

// scripts/fuzz reads the cap from this line for -max_len.
constexpr std::size_t kMaxInputBytes = 4096;
// The work one evaluation may do: milliseconds in the instrumented build, far below the engine's defaults.
constexpr std::int64_t kFuzzSteps = 20'000;
constexpr std::int64_t kFuzzBytes = std::int64_t{4} << 20;

[[noreturn]] void Fail(const char* what, std::string_view a, std::string_view b) {
    const auto shown = [](std::string_view s) {
        return static_cast<int>(std::min<std::size_t>(s.size(), 2000));
    };
    std::fprintf(stderr, "%s\n  first:  %.*s\n  second: %.*s\n", what, shown(a), a.data(), shown(b),
                 b.data());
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
        case informula::Kind::Nil:
            return true;
        case informula::Kind::Logical:
            return first.AsLogical() == again.AsLogical();
        case informula::Kind::Text:
            return first.AsText() == again.AsText();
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
        default:
            return false;  // objects are never parsed
    }
}

// The line as parsed in `mode` (nullopt when it does not parse) must come back from what is written.
void RoundTrip(const std::optional<Value>& value, std::string_view line, TextMode mode) {
    std::string error;
    if (!value) return;
    const std::string written = WriteTypedJson(*value, mode);
    const std::optional<Value> again = ParseTypedJson(written, mode, error);
    if (!again) Fail("written JSON does not parse back", written, error);
    if (!SameValue(*value, *again)) Fail("written JSON parses back to another value", line, written);
}

// A limit the request asks for itself, when it is a positive whole number below ours.
std::int64_t Lower(const informula::Hash* options, std::string_view key, std::int64_t ours) {
    const Value* v = options != nullptr ? options->Find(key) : nullptr;
    if (v == nullptr || !v->IsInt() || v->AsNumber().i <= 0) return ours;
    return std::min(v->AsNumber().i, ours);
}

// {"op":"options"} with the options the request set (written back in the session's own text mode), the
// work limits lowered to ours.
std::string LimitsRequest(const Value& request, TextMode mode) {
    const Value* given = request.AsHash().Find("options");
    const informula::Hash* options = given != nullptr && given->IsHash() ? &given->AsHash() : nullptr;
    // Options that are not a hash count as an empty one, so the limits alone say the same.
    const informula::HashPtr limited = options != nullptr ? options->Clone() : informula::MakeHash();
    limited->Set("nLimitePasos", Value(Lower(options, "nLimitePasos", kFuzzSteps)));
    limited->Set("nLimiteBytes", Value(Lower(options, "nLimiteBytes", kFuzzBytes)));
    return R"({"op":"options","options":)" + WriteTypedJson(Value(limited), mode) + "}";
}

// The request replaces the evaluator's options (and with them its work limits).
bool SetsOptions(const std::optional<Value>& request) {
    if (!request || !request->IsHash()) return false;
    const Value* op = request->AsHash().Find("op");
    return op != nullptr && op->IsText() && (op->AsText() == "new" || op->AsText() == "options");
}

void CheckAnswer(std::string_view line, const std::string& answer) {
    if (answer.find('\n') != std::string::npos) Fail("a session answer spans lines", line, answer);
    if (!nlohmann::json::accept(answer)) Fail("a session answer is not JSON", line, answer);
}

// Every line through the round trips and one session. `limited`: the session works within our limits.
void Run(std::string_view input, bool limited) {
    const TextMode session_mode = input.starts_with("#bytes\n") ? TextMode::Bytes : TextMode::Windows1252;
    Session session(session_mode);
    if (limited) session.Handle(LimitsRequest(Value(informula::MakeHash()), session_mode));

    informula::fuzz::ForEachLine(input, [&](std::string_view line) {
        std::string error;
        const std::optional<Value> cp1252 = ParseTypedJson(line, TextMode::Windows1252, error);
        const std::optional<Value> bytes = ParseTypedJson(line, TextMode::Bytes, error);
        RoundTrip(cp1252, line, TextMode::Windows1252);
        RoundTrip(bytes, line, TextMode::Bytes);

        CheckAnswer(line, session.Handle(line));
        const std::optional<Value>& request = session_mode == TextMode::Bytes ? bytes : cp1252;
        if (limited && SetsOptions(request)) {
            const std::string limits = LimitsRequest(*request, session_mode);
            const std::string answer = session.Handle(limits);
            if (answer != R"({"ok":true})") Fail("the session refuses the work limits", limits, answer);
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (informula::fuzz::OverCap(size, kMaxInputBytes)) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (informula::fuzz::kQuickReplay) Run(input, false);
    Run(input, true);
    return 0;
}
