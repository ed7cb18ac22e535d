/*
 * Holds the library's functions as one constexpr array of rows and answers lookups against it.
 * Each row pairs an upper-case name with a lambda that reads positional arguments through
 * CallArgs, fills in defaults and forwards to the matching TFuncFormulas method. A compile-time
 * index of row numbers sorted by name lets FindLibraryFunction binary-search for an exact name,
 * while LibraryAliasTarget scans every row for a historical name. Static assertions tie the row
 * count and longest name to the header's constants and reject bad or duplicate names, so a wrong
 * table stops the build.
 */
#include "function_table.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace informula::funclib {

namespace {

// The defaults the rows pass by reference have static storage, so the reference that A1 or Or
// returns stays valid after the call.
const Value kNil;
const Value kEmptyText{std::string()};
const Value kOne{1};
const Value kZero{0};

using L = TFuncFormulas;
using A = CallArgs;

// The column of the rows that read the clock or files.
constexpr bool kReadsOutside = true;

// The rows in registry order. In each call, A1(X) is "a1 or X" and Or(k, X) is "ak, nil -> X".
constexpr std::array kRows{
    LibraryFunction{"ABS", "Abs", "", [](L& f, const A& a) { return f.Abs(a.A1(kNil)); }},
    LibraryFunction{"ADDDAYS", "AddDays", "",
                    [](L& f, const A& a) { return f.AddDays(a.A1(kNil), a.At(2)); }},
    LibraryFunction{"ALLTRIM", "AllTrim", "ATRIM",
                    [](L& f, const A& a) { return f.AllTrim(a.A1(kEmptyText)); }},
    LibraryFunction{"AT", "At", "", [](L& f, const A& a) { return f.At(a.A1(kEmptyText), a.At(2)); }},
    LibraryFunction{"BARCODE", "Barcode", "",
                    [](L& f, const A& a) { return f.Barcode(a.A1(kNil), a.At(2), a.At(3)); }},
    LibraryFunction{"CHR", "Chr", "", [](L& f, const A& a) { return f.Chr(a.A1(kNil)); }},
    LibraryFunction{"CONTAINS", "Contains", "",
                    [](L& f, const A& a) { return f.Contains(a.A1(kEmptyText), a.At(2)); }},
    LibraryFunction{"CTOD", "CToD", "", [](L& f, const A& a) { return f.CToD(a.A1(kEmptyText)); }},
    LibraryFunction{"DATE", "Date", "", [](L& f, const A&) { return f.Date(); }, kReadsOutside},
    LibraryFunction{"DATEYMD", "DateYMD", "",
                    [](L& f, const A& a) { return f.DateYMD(a.A1(kNil), a.At(2), a.At(3)); }},
    LibraryFunction{"DOW", "Dow", "", [](L& f, const A& a) { return f.Dow(a.A1(kNil)); }},
    LibraryFunction{"DTOC", "DToC", "DATE$", [](L& f, const A& a) { return f.DToC(a.A1(kNil)); }},
    LibraryFunction{"DTOS", "DToS", "", [](L& f, const A& a) { return f.DToS(a.A1(kNil)); }},
    LibraryFunction{"EMPTY", "Empty", "", [](L& f, const A& a) { return f.Empty(a.A1(kNil)); }},
    LibraryFunction{"EXP10", "Exp10", "", [](L& f, const A& a) { return f.Exp10(a.A1(kNil)); }},
    LibraryFunction{"HB_MEMOREAD", "hb_MemoRead", "",
                    [](L& f, const A& a) { return f.hb_MemoRead(a.A1(kEmptyText)); }, kReadsOutside},
    // Without a time to read, the hour of the clock.
    LibraryFunction{"HOUR", "Hour", "", [](L& f, const A& a) { return f.Hour(a.A1(kNil)); }, kReadsOutside},
    LibraryFunction{"INT", "Int", "", [](L& f, const A& a) { return f.Int(a.A1(kNil)); }},
    LibraryFunction{"ISNULL", "IsNull", "", [](L& f, const A& a) { return f.IsNull(a.A1(kNil)); }},
    LibraryFunction{"LEFT", "Left", "", [](L& f, const A& a) { return f.Left(a.A1(kEmptyText), a.At(2)); }},
    LibraryFunction{"LEN", "Len", "", [](L& f, const A& a) { return f.Len(a.A1(kEmptyText)); }},
    LibraryFunction{"LOADFILE", "LoadFile", "",
                    [](L& f, const A& a) { return f.LoadFile(a.A1(kEmptyText), a.Or(2, kEmptyText)); },
                    kReadsOutside},
    LibraryFunction{"LOWER", "Lower", "", [](L& f, const A& a) { return f.Lower(a.A1(kEmptyText)); }},
    LibraryFunction{"LTRIM", "LTrim", "", [](L& f, const A& a) { return f.LTrim(a.A1(kEmptyText)); }},
    // Max receives the whole argument list; it answers as MaxArray of that list.
    LibraryFunction{"MAX", "Max", "", [](L& f, const A& a) { return f.Max(a.All()); }},
    LibraryFunction{"MONTH", "Month", "", [](L& f, const A& a) { return f.Month(a.A1(kNil)); }},
    LibraryFunction{"NOW", "Now", "", [](L& f, const A&) { return f.Now(); }, kReadsOutside},
    LibraryFunction{"NULL", "NULL", "", [](L& f, const A&) { return f.Null(); }},
    LibraryFunction{"RAT", "RAt", "", [](L& f, const A& a) { return f.RAt(a.A1(kEmptyText), a.At(2)); }},
    LibraryFunction{"STRPOS", "StrPos", "",
                    [](L& f, const A& a) { return f.StrPos(a.A1(kEmptyText), a.At(2), a.Or(3, kOne)); }},
    LibraryFunction{"RIGHT", "Right", "",
                    [](L& f, const A& a) { return f.Right(a.A1(kEmptyText), a.At(2)); }},
    LibraryFunction{"RGB", "RGB", "", [](L& f, const A& a) { return f.RGB(a.A1(kNil), a.At(2), a.At(3)); }},
    LibraryFunction{"ROUND", "Round", "",
                    [](L& f, const A& a) { return f.Round(a.A1(kNil), a.Or(2, kZero)); }},
    LibraryFunction{"RTRIM", "RTrim", "", [](L& f, const A& a) { return f.RTrim(a.A1(kEmptyText)); }},
    LibraryFunction{"STOD", "SToD", "", [](L& f, const A& a) { return f.SToD(a.A1(kEmptyText)); }},
    LibraryFunction{"STR", "Str", "", [](L& f, const A& a) { return f.Str(a.A1(kNil), a.At(2), a.At(3)); }},
    LibraryFunction{"STRTRAN", "StrTran", "",
                    [](L& f, const A& a) {
                        // StrTran: a nil or missing third argument becomes empty text, a nil or
                        // missing fourth becomes 1, and a missing fifth reaches the method as nil.
                        return f.StrTran(a.A1(kEmptyText), a.At(2), a.Or(3, kEmptyText), a.Or(4, kOne),
                                         a.At(5));
                    }},
    LibraryFunction{"SUBSTR", "SubStr", "MID",
                    [](L& f, const A& a) { return f.SubStr(a.A1(kEmptyText), a.At(2), a.At(3)); }},
    LibraryFunction{"TRANSFORM", "Transform", "FSTR",
                    [](L& f, const A& a) { return f.Transform(a.A1(kNil), a.At(2)); }},
    LibraryFunction{"UPPER", "Upper", "", [](L& f, const A& a) { return f.Upper(a.A1(kEmptyText)); }},
    LibraryFunction{"VAL", "Val", "", [](L& f, const A& a) { return f.Val(a.A1(kEmptyText)); }},
    LibraryFunction{"YEAR", "Year", "", [](L& f, const A& a) { return f.Year(a.A1(kNil)); }},
};

// Ejecutar skips any key longer than kLongestLibraryName and sizes its stack buffer by it, so a
// longer row name could never be found; this assertion breaks the build instead.
static_assert(kRows.size() == kLibraryFunctionCount);
static_assert(std::ranges::max(kRows, {}, [](const LibraryFunction& r) {
                  return r.name.size();
              }).name.size() == kLongestLibraryName);

// Allows A-Z, digits, '_' and '$', and rejects empty text, so an alias such as "DATE$" passes
// while a lower-case letter fails.
constexpr bool IsUpperName(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$')) return false;
    return true;
}

// Row numbers ordered by name, for a binary search.
constexpr auto kByName = [] {
    // Row numbers are stored as bytes, which holds while the table has at most 256 rows. The sort
    // compares names as string_view, the same ordering the lower_bound in FindLibraryFunction
    // relies on.
    std::array<std::uint8_t, kRows.size()> order{};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint8_t>(i);
    std::sort(order.begin(), order.end(), [](auto a, auto b) { return kRows[a].name < kRows[b].name; });
    return order;
}();

// Rows are visited in sorted order, so equal names sit next to each other and comparing each row
// with its predecessor catches every duplicate. A null call is rejected too, since Ejecutar calls
// it without checking.
constexpr bool NamesAreUpperAndDistinct() {
    for (std::size_t i = 0; i < kByName.size(); ++i) {
        const LibraryFunction& row = kRows[kByName[i]];
        if (!IsUpperName(row.name) || row.call == nullptr) return false;
        if (!row.alias.empty() && !IsUpperName(row.alias)) return false;
        if (i > 0 && kRows[kByName[i - 1]].name == row.name) return false;
    }
    return true;
}
static_assert(NamesAreUpperAndDistinct(), "names are upper-case, distinct and callable");

}  // namespace

// The value that CallArgs::At yields for a position past the last argument.
const Value& CallArgs::Nil() noexcept {
    return kNil;
}

std::span<const LibraryFunction> LibraryFunctions() noexcept {
    return kRows;
}

// lower_bound returns the first row whose name is not less than the key, so an exact-match check
// is still needed. For "LEN" it lands on LEN and returns it. For "LEM" it also lands on LEN, the
// names differ, and the result is nullptr.
const LibraryFunction* FindLibraryFunction(std::string_view upper_name) noexcept {
    const auto it =
        std::lower_bound(kByName.begin(), kByName.end(), upper_name,
                         [](std::uint8_t row, std::string_view n) { return kRows[row].name < n; });
    if (it == kByName.end() || kRows[*it].name != upper_name) return nullptr;
    return &kRows[*it];
}

// A linear scan where the first matching row wins. A trailing '$' is stripped from the alias
// before comparing, and such an alias matches only when had_dollar is set. ("DATE", true) matches
// "DATE$" and gives "DTOC", while ("DATE", false) gives "". ("MID", false) matches an alias
// without '$' and gives "SUBSTR".
std::string_view LibraryAliasTarget(std::string_view upper_name, bool had_dollar) noexcept {
    for (const LibraryFunction& row : kRows) {
        std::string_view alias = row.alias;
        if (alias.empty()) continue;
        const bool needs_dollar = alias.back() == '$';
        if (needs_dollar) alias.remove_suffix(1);
        if (alias == upper_name && (had_dollar || !needs_dollar)) return row.name;
    }
    return {};
}

}  // namespace informula::funclib
