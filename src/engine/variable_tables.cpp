// Variable tables: case-insensitive reads and the two merges.
#include "variable_tables.h"

#include "informula/engine/evaluador_formulas.h"
#include "informula/engine/variables.h"
#include "informula/values/text_rules.h"
#include "informula/values/value_rules.h"
#include "maquinaria.h"
#include "text_helpers.h"

namespace informula {

// Checks every entry in table order, skipping keys that are not texts, and returns the first
// match; with keys " total" and "TOTAL", both normalizing to "TOTAL", whichever was stored first
// answers.
const Value* engine::BuscarPorFormaNormal(const Hash& tabla, std::string_view normal) {
    for (const auto& e : tabla)
        if (e.key.IsText() && engine::FormaNormalIgual(e.key.AsText(), normal)) return &e.value;
    return nullptr;
}

const Value* engine::BuscarVariable(const Hash& tabla, std::string_view clave) {
    if (const Value* v = tabla.Find(clave)) return v;
    // Reached only on a miss; the scan receives the trimmed, upper-cased form, so " ventas" looks
    // for "VENTAS".
    return BuscarPorFormaNormal(tabla, NormalizedText(clave));
}

const Value* engine::BuscarVariablePorValor(const Hash& tabla, const Value& clave) {
    if (clave.IsText()) return BuscarVariable(tabla, std::string_view(clave.AsText()));
    // Only texts, numbers, dates and timestamps can be keys; the others are not asked of the index.
    if (clave.IsNumber() || clave.IsDate() || clave.IsTimestamp()) {
        // A number, date or timestamp that misses here still falls through to the scan, where it
        // can match a text key spelled as its text form.
        if (const Value* v = tabla.Find(clave)) return v;
    }
    // Logicals, arrays and the other kinds never touch the index and go straight to this scan.
    return BuscarPorFormaNormal(tabla, NormalizedText(ValueToText(clave)));
}

const Value* TEvaluadorFormulas::Maquinaria::BuscarDebajo(const Hash& tabla, std::string_view cNombre,
                                                          std::size_t n) const {
    // Walks the layers below n from the top down. Only the highest layer whose vecino is this
    // table is consulted and its base searched; on a miss the search goes on from that base
    // through the layers below k, so a chain of bases is followed downward.
    for (std::size_t k = n; k-- > 0;) {
        if (aCapas[k].vecino != &tabla) continue;
        const Hash& base = aCapas[k].base->AsHash();
        if (const Value* v = engine::BuscarVariable(base, cNombre)) return v;
        return BuscarDebajo(base, cNombre, k);
    }
    return nullptr;
}

const Value* TEvaluadorFormulas::Maquinaria::BuscarVariable(const Hash& tabla,
                                                            std::string_view cNombre) const {
    if (const Value* v = engine::BuscarVariable(tabla, cNombre)) return v;
    // The table's own entries always win over those of any base beneath it.
    return BuscarDebajo(tabla, cNombre);
}

Value TEvaluadorFormulas::Maquinaria::TablaVisible(const Value& variables, std::size_t n) const {
    for (std::size_t k = n; k-- > 0;) {
        // The base's own visible table, built recursively over the layers below k, is merged with
        // this table; with no layer naming this table, it is returned unchanged.
        if (aCapas[k].vecino == &variables.AsHash())
            return Value(MergeVariableTables(TablaVisible(*aCapas[k].base, k), variables));
    }
    return variables;
}

const Value* FindVariable(const Value& table, std::string_view name) {
    return table.IsHash() ? engine::BuscarVariable(table.AsHash(), name) : nullptr;
}

bool TEvaluadorFormulas::HashHasKey(const Value& hTabla, const Value& xClave) {
    return hTabla.IsHash() && engine::BuscarVariablePorValor(hTabla.AsHash(), xClave) != nullptr;
}

Value TEvaluadorFormulas::HashGet(const Value& hTabla, const Value& xClave, const Value& xDefecto) {
    if (!hTabla.IsHash()) return xDefecto;
    const Value* v = engine::BuscarVariablePorValor(hTabla.AsHash(), xClave);
    return v != nullptr ? *v : xDefecto;
}

// Exact keys, no normalization: the second table's pairs replace equal keys in place and append the rest.
HashPtr TEvaluadorFormulas::HashMerge(const Value& hPrimero, const Value& hSegundo) {
    auto resultado = MakeHash();
    // Either argument that is not a hash counts as empty, so two non-hashes yield a fresh empty
    // table.
    if (hPrimero.IsHash())
        for (const auto& e : hPrimero.AsHash()) resultado->Set(e.key, e.value);
    if (hSegundo.IsHash())
        for (const auto& e : hSegundo.AsHash()) resultado->Set(e.key, e.value);
    return resultado;
}

// The self-test checks this very merge against its nested-scan reference, so there is one implementation.
HashPtr TEvaluadorFormulas::HashMergeVariables(const Value& hBase, const Value& hExtra) {
    return MergeVariableTables(hBase, hExtra);
}

}  // namespace informula
