// Named constants and truth words.
#include "constants.h"

#include <array>
#include <utility>

#include "informula/engine/evaluador_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "informula/values/value_rules.h"
#include "maquinaria.h"
#include "text_helpers.h"
#include "variable_tables.h"

namespace informula {

// The CSS colour keyword values (CSS Color Module Level 4, section 6.1 "Named Colors") of the colours
// report designers pick from, written as the engine's colour texts: "#" and lower-case hex digits.
HashPtr KVCOLORCONSTANTS() {
    // clang-format off
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kColores = {{
        {"KV.COLOR.ALICEBLUE",   "#f0f8ff"},
        {"KV.COLOR.BEIGE",       "#f5f5dc"},
        {"KV.COLOR.BLACK",       "#000000"},
        {"KV.COLOR.BLUE",        "#0000ff"},
        {"KV.COLOR.CHOCOLATE",   "#d2691e"},
        {"KV.COLOR.DARKGRAY",    "#a9a9a9"},
        {"KV.COLOR.DARKGREY",    "#a9a9a9"},
        {"KV.COLOR.GAINSBORO",   "#dcdcdc"},
        {"KV.COLOR.GRAY",        "#808080"},
        {"KV.COLOR.GREEN",       "#008000"},
        {"KV.COLOR.KHAKI",       "#f0e68c"},
        {"KV.COLOR.LIGHTYELLOW", "#ffffe0"},
        {"KV.COLOR.RED",         "#ff0000"},
        {"KV.COLOR.WHITE",       "#ffffff"},
        {"KV.COLOR.WHITESMOKE",  "#f5f5f5"},
        {"KV.COLOR.YELLOW",      "#ffff00"},
    }};
    // clang-format on
    auto tabla = MakeHash();
    tabla->Reserve(kColores.size());
    for (const auto& [nombre, valor] : kColores) tabla->Set(nombre, Value(valor));
    return tabla;
}

HashPtr engine::TablaConstantes() {
    HashPtr tabla = KVCOLORCONSTANTS();
    tabla->Set("CRLF", Value("\r\n"));
    tabla->Set("NULL", Value());
    tabla->Set("TRUE", Value(true));
    tabla->Set("FALSE", Value(false));
    return tabla;
}

// Whole words only, after trimming and upper-casing: "TR", "Y", "S" and "N" are no truth words. The
// UTF-8 spelling of SÍ is listed because hosts paste it from UTF-8 sources; the single-byte SÍ is not.
std::optional<bool> TEvaluadorFormulas::ValorBooleanoCondicion(std::string_view cTexto) {
    static constexpr std::array<std::string_view, 7> kVerdad = {"TRUE", ".T.",       "T", "YES",
                                                                "SI",   "S\xC3\x8D", "1"};
    static constexpr std::array<std::string_view, 6> kFalso = {"FALSE", ".F.", "F", "NO", "0", ""};
    // No truth word is longer than five characters; a longer text is not normalized at all.
    if (TrimView(cTexto).size() > 5) return std::nullopt;
    const std::string normal = NormalizedText(cTexto);
    for (std::string_view palabra : kVerdad)
        if (normal == palabra) return true;
    for (std::string_view palabra : kFalso)
        if (normal == palabra) return false;
    return std::nullopt;
}

bool TEvaluadorFormulas::NombreLeidoAntesQueVariable(std::string_view cNombre) const {
    const std::string_view t = TrimView(cNombre);
    return !t.empty() && (IsNumericText(t) || ValorBooleanoCondicion(t).has_value() || EsConstante(t));
}

// Every name the compiler meets is asked whether it is a constant, and most are not. A name is looked up
// by its normal form, and then by the normal form of every key (the host may have put one spelt
// otherwise); while every key is normal, as the table is made, the first lookup already says all.
const Value* TEvaluadorFormulas::BuscarConstante(std::string_view cNombre) const {
    if (!hConstantes) return nullptr;
    const Hash& tabla = *hConstantes;
    const std::string normal = NormalizedText(cNombre);
    return m_->constantesNormales.De(tabla) ? tabla.Find(normal) : engine::BuscarVariable(tabla, normal);
}

bool TEvaluadorFormulas::Maquinaria::ClavesNormales::De(const Hash& t) noexcept {
    if (tabla == &t && nLayout == t.Layout() && nLargo == t.Len()) return lNormales;
    tabla = &t;
    nLayout = t.Layout();
    nLargo = t.Len();
    lNormales = true;
    for (const auto& e : t)
        if (e.key.IsText() && !engine::FormaNormalIgual(e.key.AsText(), e.key.AsText())) lNormales = false;
    return lNormales;
}

bool TEvaluadorFormulas::EsConstante(std::string_view cNombre) const {
    return BuscarConstante(cNombre) != nullptr;
}

Value TEvaluadorFormulas::ValorConstante(std::string_view cNombre) const {
    const Value* v = BuscarConstante(cNombre);
    return v != nullptr ? *v : Value();
}

}  // namespace informula
