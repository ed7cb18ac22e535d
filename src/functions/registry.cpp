// The library object: its registry of names, its life cycle and the value rules its functions share.
#include <array>

#include "informula/functions/func_formulas.h"
#include "informula/values/containers.h"

namespace informula {

namespace {

// Every name a formula may call, in the order the library lists them. Ejecutar matches names on its own;
// this listing exists for hosts that want to show or check what the library offers.
constexpr std::array<TFuncFormulas::RegistryEntry, 42> kRegistry{{
    {"ABS", "Abs"},           {"ADDDAYS", "AddDays"},   {"ALLTRIM", "AllTrim"},
    {"AT", "At"},             {"BARCODE", "Barcode"},   {"CHR", "Chr"},
    {"CONTAINS", "Contains"}, {"CTOD", "CToD"},         {"DATE", "Date"},
    {"DATEYMD", "DateYMD"},   {"DOW", "Dow"},           {"DTOC", "DToC"},
    {"DTOS", "DToS"},         {"EMPTY", "Empty"},       {"EXP10", "Exp10"},
    {"HB_MEMOREAD", "hb_MemoRead"}, {"HOUR", "Hour"},   {"INT", "Int"},
    {"ISNULL", "IsNull"},     {"LEFT", "Left"},         {"LEN", "Len"},
    {"LOADFILE", "LoadFile"}, {"LOWER", "Lower"},       {"LTRIM", "LTrim"},
    {"MAX", "Max"},           {"MONTH", "Month"},       {"NOW", "Now"},
    {"NULL", "NULL"},         {"RAT", "RAt"},           {"STRPOS", "StrPos"},
    {"RIGHT", "Right"},       {"RGB", "RGB"},           {"ROUND", "Round"},
    {"RTRIM", "RTrim"},       {"STOD", "SToD"},         {"STR", "Str"},
    {"STRTRAN", "StrTran"},   {"SUBSTR", "SubStr"},     {"TRANSFORM", "Transform"},
    {"UPPER", "Upper"},       {"VAL", "Val"},           {"YEAR", "Year"},
}};

}  // namespace

std::span<const TFuncFormulas::RegistryEntry> TFuncFormulas::Registry() noexcept { return kRegistry; }

std::shared_ptr<TFuncFormulas> TFuncFormulas::New() {
    // The constructor is private so that every library lives in a shared_ptr (it travels as an object value).
    std::shared_ptr<TFuncFormulas> lib(new TFuncFormulas());
    lib->Init();
    return lib;
}

TFuncFormulas& TFuncFormulas::Init() {
    hFunciones = MakeHash();
    hFunciones->Reserve(kRegistry.size());
    for (const RegistryEntry& e : kRegistry) hFunciones->Set(e.name, Value(e.method));
    hTransformPlanCache = MakeHash();
    lCreated = false;
    return *this;
}

TFuncFormulas& TFuncFormulas::Create() {
    lCreated = true;
    return *this;
}

Value TFuncFormulas::End() {
    // Replaced, not cleared: a holder that shares the old tables keeps what it has.
    hFunciones = MakeHash();
    hTransformPlanCache = MakeHash();
    lCreated = false;
    return Value();
}

std::shared_ptr<TFuncFormulas> TFuncFormulas::FromValue(const Value& v) noexcept {
    if (!v.IsObject()) return nullptr;
    return std::dynamic_pointer_cast<TFuncFormulas>(v.ObjectRef());
}

std::string TFuncFormulas::ValorAString(const Value& xValor) { return ValueToText(xValor); }

bool TFuncFormulas::EsNumerico(const Value& xValor) noexcept { return IsNumericValue(xValor); }

const Value& TFuncFormulas::ArgAt(std::span<const Value> aArgs, std::int64_t nPos, const Value& xDefault) noexcept {
    return ArgumentAt(aArgs, nPos, xDefault);
}

Value TFuncFormulas::ArgAt(const Value& aArgs, std::int64_t nPos, const Value& xDefault) {
    if (!aArgs.IsArray()) return xDefault;
    return ArgumentAt(aArgs.AsArray().items, nPos, xDefault);
}

}  // namespace informula
