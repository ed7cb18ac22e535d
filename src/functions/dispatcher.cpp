// Ejecutar: from a function name and the evaluated arguments to the method that implements the function.
#include "function_table.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "library_support.h"

namespace informula {

Value TFuncFormulas::Ejecutar(const Value& cNombre, const Value& aArgs) {
    funclib::TextOf name(cNombre);
    // An argument list that is not an array counts as no arguments at all.
    if (!aArgs.IsArray()) return Ejecutar(name.view(), std::span<const Value>());
    return Ejecutar(name.view(), std::span<const Value>(aArgs.AsArray().items));
}

Value TFuncFormulas::Ejecutar(std::string_view cNombre, std::span<const Value> aArgs) {
    // The key: trimmed and upper-cased, built on the stack since every real name is short.
    const std::string_view trimmed = TrimView(cNombre);
    // A key longer than every name cannot match and is not upper-cased at all.
    if (trimmed.size() <= funclib::kLongestLibraryName) {
        char buf[funclib::kLongestLibraryName];
        for (std::size_t i = 0; i < trimmed.size(); ++i)
            buf[i] = static_cast<char>(UpperByte(static_cast<unsigned char>(trimmed[i])));
        if (const funclib::LibraryFunction* funcion = BuscarFuncion(std::string_view(buf, trimmed.size())))
            return Ejecutar(funcion, cNombre, aArgs);
    }
    if (!hostFunctions_.empty())
        if (std::optional<Value> answer = CallHostFunction(NormalizedText(trimmed), aArgs))
            return std::move(*answer);
    return funclib::NotImplemented(cNombre);
}

// The one place a function of the table is run.
Value TFuncFormulas::Ejecutar(const funclib::LibraryFunction* funcion, std::string_view cNombre,
                              std::span<const Value> aArgs) {
    if (funcion == nullptr) return Ejecutar(cNombre, aArgs);
    return funcion->call(*this, funclib::CallArgs(aArgs));
}

const funclib::LibraryFunction* TFuncFormulas::BuscarFuncion(std::string_view cClave) noexcept {
    return funclib::FindLibraryFunction(cClave);
}

bool TFuncFormulas::LeeFuera(const funclib::LibraryFunction* funcion) noexcept {
    return funcion != nullptr && funcion->reads_outside;
}

std::string_view TFuncFormulas::NombreModerno(std::string_view cClave, bool lDolar) noexcept {
    return funclib::LibraryAliasTarget(cClave, lDolar);
}

Value TFuncFormulas::NoImplementada(std::string_view cNombre) {
    return funclib::NotImplemented(cNombre);
}

Value TFuncFormulas::YaDefinida(std::string_view cClave) {
    return funclib::AlreadyDefined(cClave);
}

}  // namespace informula
