// The library object: its registry of names, its life cycle and the value rules its functions share.
#include <array>

#include "function_table.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/containers.h"

namespace informula {

std::span<const TFuncFormulas::RegistryEntry> TFuncFormulas::Registry() noexcept {
    // The listing hosts read, in the function table's order.
    static const auto kRegistry = [] {
        std::array<RegistryEntry, funclib::kLibraryFunctionCount> out{};
        const auto rows = funclib::LibraryFunctions();
        for (std::size_t i = 0; i < out.size() && i < rows.size(); ++i)
            out[i] = {rows[i].name, rows[i].method};
        return out;
    }();
    return kRegistry;
}

std::shared_ptr<TFuncFormulas> TFuncFormulas::New() {
    // The constructor is private so that every library lives in a shared_ptr (it travels as an object value).
    std::shared_ptr<TFuncFormulas> lib(new TFuncFormulas());
    lib->Init();
    return lib;
}

TFuncFormulas& TFuncFormulas::Init() {
    hFunciones = MakeHash();
    const auto registry = Registry();
    hFunciones->Reserve(registry.size());
    for (const RegistryEntry& e : registry) hFunciones->Set(e.name, Value(e.method));
    hTransformPlanCache = MakeHash();
    nBytesPictures_ = 0;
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
    nBytesPictures_ = 0;
    lCreated = false;
    return Value();
}

std::shared_ptr<TFuncFormulas> TFuncFormulas::FromValue(const Value& v) noexcept {
    if (!v.IsObject()) return nullptr;
    return std::dynamic_pointer_cast<TFuncFormulas>(v.ObjectRef());
}

std::string TFuncFormulas::ValorAString(const Value& xValor) {
    return ValueToText(xValor);
}

bool TFuncFormulas::EsNumerico(const Value& xValor) noexcept {
    return IsNumericValue(xValor);
}

const Value& TFuncFormulas::ArgAt(std::span<const Value> aArgs, std::int64_t nPos,
                                  const Value& xDefault) noexcept {
    return ArgumentAt(aArgs, nPos, xDefault);
}

Value TFuncFormulas::ArgAt(const Value& aArgs, std::int64_t nPos, const Value& xDefault) {
    if (!aArgs.IsArray()) return xDefault;
    return ArgumentAt(aArgs.AsArray().items, nPos, xDefault);
}

}  // namespace informula
