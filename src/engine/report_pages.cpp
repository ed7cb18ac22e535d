// Page numbers within a group: the host lists, per grouping key text, the pages on which the key's records
// print, and PageBy / TotalPagesBy count within that list.
#include <algorithm>
#include <vector>

#include "informula/engine/state_keys.h"
#include "informula/engine/variables.h"
#include "informula/values/text_ops.h"
#include "report_functions.h"
#include "variable_tables.h"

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
            const std::string nombre = std::string(kReportVariablePrefix).append(falta);
            if (variables.IsHash() && m_->BuscarVariable(variables.AsHash(), nombre) != nullptr)
                v = ValorVariable(nombre, variables);
        }
    }
    if (v.IsLogical()) return v.AsLogical() ? "true" : "false";
    if (v.IsNil()) return "";
    return ValorAString(v);
}

// The distinct positive page numbers listed for the key, ascending. The list may come as an array or as a
// hash holding it under "aPaginas"; elements that are not numbers (or numeric texts) are skipped. A list is
// sorted the first time it is asked for and then found by its identity (Maquinaria::PaginasOrdenadas), so
// a call per record costs lookups, not a sort of the whole list.
const std::vector<std::int64_t>& TEvaluadorFormulas::PaginasPorClave(std::string_view cClave) {
    static const std::vector<std::int64_t> kNinguna;
    const Value* leido = m_->Leer(hEstadoEjecucion, engine::Clave::PaginacionPorClave);
    if (leido == nullptr || !leido->IsHash()) return kNinguna;
    const Value clave(cClave);
    const Value* entrada = engine::BuscarVariablePorValor(leido->AsHash(), clave);
    if (entrada == nullptr) return kNinguna;
    if (entrada->IsHash()) {
        if (const Value* lista = engine::BuscarVariablePorValor(entrada->AsHash(), Value(kEstadoPaginas)))
            entrada = lista;
    }
    if (!entrada->IsArray()) return kNinguna;

    Maquinaria& m = *m_;
    // Another map, or lists replaced inside the same one past what the map holds: start again.
    if (m.mapaPaginas != leido->HashRef() || m.paginasOrdenadas.size() > 2 * leido->AsHash().Len() + 16) {
        m.paginasOrdenadas.clear();
        m.mapaPaginas = leido->HashRef();
    }
    const Array& lista = entrada->AsArray();
    Maquinaria::PaginasOrdenadas& ordenadas = m.paginasOrdenadas[&lista];
    if (ordenadas.lista == entrada->ArrayRef() && ordenadas.nLargo == lista.Len()) return ordenadas.paginas;

    ordenadas.lista = entrada->ArrayRef();
    ordenadas.nLargo = lista.Len();
    std::vector<std::int64_t>& paginas = ordenadas.paginas;
    paginas.clear();
    for (const Value& elemento : lista.items) {
        const std::optional<std::int64_t> p = engine::EnteroTruncado(elemento);
        if (p && *p > 0) paginas.push_back(*p);
    }
    std::sort(paginas.begin(), paginas.end());
    paginas.erase(std::unique(paginas.begin(), paginas.end()), paginas.end());
    return paginas;
}

// The current page's position among the key's pages; 1 when the key has no pages listed or the current
// page is not among them.
std::int64_t TEvaluadorFormulas::PageBy(const Value& cExpresion, const Value& variables) {
    const std::vector<std::int64_t>& paginas =
        PaginasPorClave(ResolverClavePaginacion(cExpresion, variables));
    if (paginas.empty()) return 1;
    const Value* pagina = m_->Leer(hEstadoEjecucion, engine::Clave::PaginaActual);
    const std::int64_t actual =
        std::max<std::int64_t>(1, pagina != nullptr ? engine::EnteroODefecto(*pagina, 1) : 1);
    const auto donde = std::lower_bound(paginas.begin(), paginas.end(), actual);
    if (donde == paginas.end() || *donde != actual) return 1;
    return static_cast<std::int64_t>(donde - paginas.begin()) + 1;
}

std::int64_t TEvaluadorFormulas::TotalPagesBy(const Value& cExpresion, const Value& variables) {
    const std::vector<std::int64_t>& paginas =
        PaginasPorClave(ResolverClavePaginacion(cExpresion, variables));
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(paginas.size()));
}

}  // namespace informula
