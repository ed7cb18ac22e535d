// The text functions: case and trimming, searching by bytes, cutting by characters, replacing, Chr.
//
// Searching and replacing work on byte positions; cutting and measuring work on characters under the
// tolerant UTF-8 segmentation, so a UTF-8 text is never cut inside a character. For Windows-1252 texts
// the two coincide.
#include <algorithm>
#include <cmath>
#include <limits>

#include "informula/functions/func_formulas.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "informula/values/text_search.h"
#include "library_support.h"

namespace informula {

using funclib::CountOf;
using funclib::InvalidCall;
using funclib::TextOf;

std::int64_t TFuncFormulas::LongitudTexto(std::string_view cTexto) noexcept {
    return CharacterCount(cTexto);
}

std::string TFuncFormulas::SubTexto(std::string_view cTexto, std::int64_t nInicio,
                                    std::optional<std::int64_t> nCantidad) {
    if (nCantidad && *nCantidad <= 0) return std::string();
    // The character primitive counts from 1 and reads a start of 0 or below as "from the end"; our callers
    // never pass a negative start, but a stray one must not wrap around.
    if (nInicio < 0) nInicio = 0;
    if (nInicio == std::numeric_limits<std::int64_t>::max()) return std::string();
    if (!nCantidad) return CharacterSubstring(cTexto, nInicio + 1);
    return CharacterSubstring(cTexto, nInicio + 1, *nCantidad);
}

Value TFuncFormulas::AllTrim(const Value& x) {
    return Value(Trim(TextOf(x).view()));
}

Value TFuncFormulas::LTrim(const Value& x) {
    return Value(informula::LTrim(TextOf(x).view()));
}

Value TFuncFormulas::RTrim(const Value& x) {
    return Value(informula::RTrim(TextOf(x).view()));
}

Value TFuncFormulas::Upper(const Value& x) {
    return Value(UpperCase(TextOf(x).view()));
}

Value TFuncFormulas::Lower(const Value& x) {
    return Value(LowerCase(TextOf(x).view()));
}

Value TFuncFormulas::Len(const Value& x) {
    return Value(LongitudTexto(TextOf(x).view()));
}

Value TFuncFormulas::At(const Value& cBuscar, const Value& cTexto) {
    return Value(Find(TextOf(cBuscar).view(), TextOf(cTexto).view()));
}

Value TFuncFormulas::RAt(const Value& cBuscar, const Value& cTexto) {
    return Value(FindLast(TextOf(cBuscar).view(), TextOf(cTexto).view()));
}

Value TFuncFormulas::StrPos(const Value& cTexto, const Value& cBuscar, const Value& nOcurrencia) {
    const TextOf t(cTexto);
    const TextOf b(cBuscar);
    const std::string_view text = t.view();
    const std::string_view needle = b.view();
    // A blank search text would match between any two characters; it is answered as "not found".
    if (IsBlankText(needle) || !EsNumerico(nOcurrencia)) return Value(-1);
    const std::int64_t n = CountOf(nOcurrencia);
    if (n < 1) return Value(-1);

    // Matches do not overlap: each search resumes after the previous match. Every round consumes at least
    // one byte, so even an absurd occurrence number ends with the text.
    const TextSearcher searcher(needle);
    std::size_t from = 0;
    std::size_t match = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        match = searcher.Find(text, from);
        if (match == std::string_view::npos) return Value(-1);
        from = match + needle.size();
    }
    return Value(static_cast<std::int64_t>(match));
}

Value TFuncFormulas::Contains(const Value& cTexto, const Value& cBuscar) {
    if (cTexto.IsNil() || cBuscar.IsNil()) return Value(false);
    const TextOf b(cBuscar);
    if (IsBlankText(b.view())) return Value(true);
    return Value(Find(b.view(), TextOf(cTexto).view()) > 0);
}

Value TFuncFormulas::Left(const Value& cTexto, const Value& nCantidad) {
    if (!EsNumerico(nCantidad)) return InvalidCall("Left");
    return Value(SubTexto(TextOf(cTexto).view(), 0, CountOf(nCantidad)));
}

Value TFuncFormulas::Right(const Value& cTexto, const Value& nCantidad) {
    const TextOf t(cTexto);
    if (!EsNumerico(nCantidad)) return InvalidCall("Right");
    const std::int64_t n = CountOf(nCantidad);
    if (n <= 0) return Value(std::string());
    const std::int64_t length = LongitudTexto(t.view());
    if (n >= length) return Value(std::string(t.view()));
    return Value(SubTexto(t.view(), length - n, std::nullopt));
}

Value TFuncFormulas::SubStr(const Value& cTexto, const Value& nInicio, const Value& nCantidad) {
    const TextOf t(cTexto);
    if (!EsNumerico(nInicio)) return InvalidCall("SubStr");
    const std::int64_t s = CountOf(nInicio);
    const std::int64_t length = LongitudTexto(t.view());
    // Starts 0 and 1 both mean the first character; a negative start counts from the end.
    std::int64_t start = s >= 0 ? s - 1 : length + s;
    if (start < 0) start = 0;
    if (start >= length) return Value(std::string());
    if (nCantidad.IsNil()) return Value(SubTexto(t.view(), start, std::nullopt));
    if (!EsNumerico(nCantidad)) return InvalidCall("SubStr");
    return Value(SubTexto(t.view(), start, CountOf(nCantidad)));
}

namespace {

// Occurrences of `needle` in `text`, non-overlapping from the left, stopping at `limit`.
std::int64_t CountOccurrences(std::string_view text, std::string_view needle, std::int64_t limit) {
    const TextSearcher searcher(needle);
    std::int64_t count = 0;
    std::size_t from = 0;
    while (count < limit) {
        const std::size_t at = searcher.Find(text, from);
        if (at == std::string_view::npos) break;
        ++count;
        from = at + needle.size();
    }
    return count;
}

}  // namespace

Value TFuncFormulas::StrTran(const Value& cTexto, const Value& cBuscar, const Value& cReemplazo,
                             const Value& nInicio, const Value& nVeces) {
    const TextOf t(cTexto);
    const TextOf b(cBuscar);
    const TextOf r(cReemplazo);
    const std::string_view text = t.view();
    const std::string_view search = b.view();
    const std::string_view replacement = r.view();

    // A start that is not a number counts 0 and so falls back to the first byte.
    const std::int64_t p = std::max<std::int64_t>(1, CountOf(nInicio));
    // Only the empty text is "nothing to search": a blank search text is a real one here.
    if (search.empty()) return Value(std::string(text));

    std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    if (!nVeces.IsNil()) {
        limit = std::max<std::int64_t>(0, CountOf(nVeces));
        if (limit == 0) return Value(std::string(text));
    }

    // The head (bytes before the start) is never touched.
    const std::size_t headLength =
        static_cast<std::uint64_t>(p - 1) >= text.size() ? text.size() : static_cast<std::size_t>(p - 1);
    const std::string_view head = text.substr(0, headLength);
    const std::string_view rest = text.substr(headLength);

    const std::int64_t occurrences = CountOccurrences(rest, search, limit);
    // The counting pass reads the text once more than the answer shows.
    nBytesTrabajo_ += static_cast<std::int64_t>(rest.size());
    if (occurrences == 0) return Value(std::string(text));
    // Size the result before building it: a replacement longer than the search text grows the text, and
    // nested replacements would grow it geometrically.
    const std::uint64_t grow = replacement.size() > search.size() ? replacement.size() - search.size() : 0;
    const std::uint64_t shrink = search.size() > replacement.size() ? search.size() - replacement.size() : 0;
    const std::uint64_t n = static_cast<std::uint64_t>(occurrences);
    if (grow != 0 &&
        (grow > funclib::kMaxResultBytes / n || text.size() + grow * n > funclib::kMaxResultBytes))
        return InvalidCall("StrTran");

    std::string out;
    out.reserve(text.size() + grow * n - shrink * n);
    out.append(head);
    const TextSearcher searcher(search);
    std::size_t from = 0;
    for (std::int64_t i = 0; i < occurrences; ++i) {
        const std::size_t at = searcher.Find(rest, from);
        out.append(rest.substr(from, at - from)).append(replacement);
        from = at + search.size();
    }
    out.append(rest.substr(from));
    return Value(std::move(out));
}

Value TFuncFormulas::Chr(const Value& nCodigo) {
    if (!EsNumerico(nCodigo)) return InvalidCall("Chr");
    const Number n = funclib::NumberOf(nCodigo);
    if (n.AsDouble() < 0) return InvalidCall("Chr");
    const Number t = Truncate(n);
    // The code wraps modulo 256. A count beyond 64 bits is a whole double; its remainder is taken exactly.
    if (t.integral) return Value(ByteText(t.i));
    // Hundreds of digits read as infinity, which has no byte.
    if (!std::isfinite(t.d)) return InvalidCall("Chr");
    return Value(ByteText(static_cast<std::int64_t>(std::fmod(t.d, 256.0))));
}

}  // namespace informula
