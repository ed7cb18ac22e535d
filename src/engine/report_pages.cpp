// Page numbers within a group: the host lists, per grouping key text, the pages on which the key's records
// print, and PageBy / TotalPagesBy count within that list.
#include <algorithm>
#include <vector>

#include "informula/engine/variables.h"
#include "informula/values/text_ops.h"
#include "report_functions.h"

namespace informula {

// The key text of a grouping expression. A group on a report variable is often written without its VAR.
// prefix; when the expression names no variable at all, the VAR. variable of that name is used instead
// (the not-found error stays recorded either way).
std::string TEvaluadorFormulas::ResolverClavePaginacion(const Value& cExpresion, const Value& variables) {
    const std::string expresion = Trim(ValorAString(cExpresion));
    if (expresion.empty()) return "";
    Value v = EvaluarFormula(Value(expresion), variables);
    if (v.IsText()) {
        if (const std::string_view falta = NombreNoEncontrado(v.AsText()); !falta.empty()) {
            const std::string nombre = "VAR." + std::string(falta);
            if (HashHasKey(variables, Value(nombre))) v = ValorVariable(nombre, variables);
        }
    }
    if (v.IsLogical()) return v.AsLogical() ? "true" : "false";
    if (v.IsNil()) return "";
    return ValorAString(v);
}

// The distinct positive page numbers listed for the key, ascending. The list may come as an array or as a
// hash holding it under "aPaginas"; elements that are not numbers (or numeric texts) are skipped. Sorting
// first and dropping neighbours keeps this n log n on long lists, with the same result as searching the
// result for each page.
ArrayPtr TEvaluadorFormulas::PaginasPorClave(std::string_view cClave) {
    auto resultado = MakeArray();
    const Value* leido = m_->Leer(hEstadoEjecucion, engine::Clave::PaginacionPorClave);
    const Value mapa = leido != nullptr ? *leido : Value();
    const Value clave(cClave);
    if (!mapa.IsHash() || !HashHasKey(mapa, clave)) return resultado;
    Value entrada = HashGet(mapa, clave, Value::NewArray());
    if (entrada.IsHash() && HashHasKey(entrada, Value("aPaginas")))
        entrada = HashGet(entrada, Value("aPaginas"), Value());
    if (!entrada.IsArray()) return resultado;

    std::vector<std::int64_t> paginas;
    for (const Value& elemento : entrada.AsArray().items) {
        const std::optional<std::int64_t> p = engine::EnteroTruncado(elemento);
        if (p && *p > 0) paginas.push_back(*p);
    }
    std::sort(paginas.begin(), paginas.end());
    paginas.erase(std::unique(paginas.begin(), paginas.end()), paginas.end());
    resultado->items.reserve(paginas.size());
    for (std::int64_t p : paginas) resultado->Append(Value(p));
    return resultado;
}

// The current page's position among the key's pages; 1 when the key has no pages listed or the current
// page is not among them.
std::int64_t TEvaluadorFormulas::PageBy(const Value& cExpresion, const Value& variables) {
    const ArrayPtr paginas = PaginasPorClave(ResolverClavePaginacion(cExpresion, variables));
    if (paginas->Len() == 0) return 1;
    const Value* pagina = m_->Leer(hEstadoEjecucion, engine::Clave::PaginaActual);
    const std::int64_t actual = std::max<std::int64_t>(1, pagina != nullptr ? engine::EnteroODefecto(*pagina, 1) : 1);
    const std::size_t posicion = paginas->Search(Value(actual));
    return posicion > 0 ? static_cast<std::int64_t>(posicion) : 1;
}

std::int64_t TEvaluadorFormulas::TotalPagesBy(const Value& cExpresion, const Value& variables) {
    const ArrayPtr paginas = PaginasPorClave(ResolverClavePaginacion(cExpresion, variables));
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(paginas->Len()));
}

}  // namespace informula
