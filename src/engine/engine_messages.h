// The evaluator's error texts, in one table: each is a prefix, the piece of formula it concerns, and "]".
// A host recognises them by the opening bracket (conditions treat any text holding "[" as invalid), and
// the report functions read the variable name back out of the not-found text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace informula::engine {

// ORDER: kMensajes below follows this enumeration.
enum class Mensaje {
    ExpresionNoValida,
    VariableNoEncontrada,
    ConstanteColorNoSoportada,
    ReferenciaCircular,
    FormulaIIfNoValida,
    kCount,
};

// ORDER: as Mensaje.
inline constexpr std::array<std::string_view, static_cast<std::size_t>(Mensaje::kCount)> kMensajes = {
    "[Expresion no valida: ", "[Variable no encontrada: ", "[Constante KV.Color no soportada: ",
    "[Referencia circular: ", "[Formula IIf no valida: ",
};

// What the evaluator answers when even the formula's text does not fit in memory.
inline constexpr std::string_view kExpresionNoValidaSinTexto = "[Expresion no valida]";

constexpr std::string_view Prefijo(Mensaje m) {
    return kMensajes[static_cast<std::size_t>(m)];
}

// The whole text: the prefix, `detalle` and "]".
inline std::string TextoError(Mensaje m, std::string_view detalle) {
    std::string texto;
    texto.reserve(Prefijo(m).size() + detalle.size() + 1);
    texto.append(Prefijo(m)).append(detalle).push_back(']');
    return texto;
}

// The piece a text of kind `m` concerns; "" when the text is not of that kind (or names nothing).
constexpr std::string_view DetalleDe(Mensaje m, std::string_view texto) {
    const std::string_view prefijo = Prefijo(m);
    if (texto.size() <= prefijo.size() || !texto.starts_with(prefijo) || !texto.ends_with(']')) return {};
    return texto.substr(prefijo.size(), texto.size() - prefijo.size() - 1);
}

}  // namespace informula::engine
