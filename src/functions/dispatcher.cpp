// Ejecutar: from a function name and the evaluated arguments to the method that implements the function.
#include <array>

#include "informula/functions/func_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "library_support.h"

namespace informula {

namespace {

enum class Fn : std::uint8_t {
    AllTrim, At, Barcode, Chr, Contains, Left, Len, Lower, LTrim, RAt, StrPos, Right, RTrim, StrTran, SubStr, Upper,
};

struct Row {
    std::string_view name;
    Fn fn;
};

// The names Ejecutar answers, in registry order. Every name of the registry that is missing here answers
// "[Funcion no implementada: ...]" until its function exists, rather than a made-up result.
constexpr std::array<Row, 16> kTable{{
    {"ALLTRIM", Fn::AllTrim}, {"AT", Fn::At},         {"BARCODE", Fn::Barcode}, {"CHR", Fn::Chr},       {"CONTAINS", Fn::Contains},
    {"LEFT", Fn::Left},       {"LEN", Fn::Len},       {"LOWER", Fn::Lower},   {"LTRIM", Fn::LTrim},
    {"RAT", Fn::RAt},         {"STRPOS", Fn::StrPos}, {"RIGHT", Fn::Right},   {"RTRIM", Fn::RTrim},
    {"STRTRAN", Fn::StrTran}, {"SUBSTR", Fn::SubStr}, {"UPPER", Fn::Upper},
}};

// No name in the table is longer than this; a longer key cannot match and is not upper-cased at all.
constexpr std::size_t kLongestName = 16;

const Value kNil;
const Value kEmptyText{std::string()};
const Value kOne{1};

// a2, nil -> X: a nil or missing argument replaced by X.
const Value& OrDefault(const Value& v, const Value& fallback) noexcept { return v.IsNil() ? fallback : v; }

}  // namespace

Value TFuncFormulas::Ejecutar(const Value& cNombre, const Value& aArgs) {
    funclib::TextOf name(cNombre);
    // An argument list that is not an array counts as no arguments at all.
    if (!aArgs.IsArray()) return Ejecutar(name.view(), std::span<const Value>());
    return Ejecutar(name.view(), std::span<const Value>(aArgs.AsArray().items));
}

Value TFuncFormulas::Ejecutar(std::string_view cNombre, std::span<const Value> aArgs) {
    // The key: trimmed and upper-cased, built on the stack since every real name is short.
    const std::string_view trimmed = TrimView(cNombre);
    const Row* row = nullptr;
    if (trimmed.size() <= kLongestName) {
        char buf[kLongestName];
        for (std::size_t i = 0; i < trimmed.size(); ++i)
            buf[i] = static_cast<char>(UpperByte(static_cast<unsigned char>(trimmed[i])));
        const std::string_view key(buf, trimmed.size());
        for (const Row& r : kTable) {
            if (r.name == key) {
                row = &r;
                break;
            }
        }
    }
    if (row == nullptr) return funclib::NotImplemented(cNombre);

    const Value& a1Empty = ArgAt(aArgs, 1, kEmptyText);
    const Value& a2 = ArgAt(aArgs, 2, kNil);
    const Value& a3 = ArgAt(aArgs, 3, kNil);
    const Value& a4 = ArgAt(aArgs, 4, kNil);
    const Value& a5 = ArgAt(aArgs, 5, kNil);

    switch (row->fn) {
        case Fn::AllTrim: return AllTrim(a1Empty);
        case Fn::At: return At(a1Empty, a2);
        case Fn::Barcode: return Barcode(ArgAt(aArgs, 1, kNil), a2);
        case Fn::Chr: return Chr(ArgAt(aArgs, 1, kNil));
        case Fn::Contains: return Contains(a1Empty, a2);
        case Fn::Left: return Left(a1Empty, a2);
        case Fn::Len: return Len(a1Empty);
        case Fn::Lower: return Lower(a1Empty);
        case Fn::LTrim: return LTrim(a1Empty);
        case Fn::RAt: return RAt(a1Empty, a2);
        case Fn::StrPos: return StrPos(a1Empty, a2, OrDefault(a3, kOne));
        case Fn::Right: return Right(a1Empty, a2);
        case Fn::RTrim: return RTrim(a1Empty);
        case Fn::StrTran: return StrTran(a1Empty, a2, OrDefault(a3, kEmptyText), OrDefault(a4, kOne), a5);
        case Fn::SubStr: return SubStr(a1Empty, a2, a3);
        case Fn::Upper: return Upper(a1Empty);
    }
    return funclib::NotImplemented(cNombre);
}

}  // namespace informula
