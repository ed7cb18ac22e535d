// The engine's own report functions: the names that never reach the function library, and the dispatcher
// that answers them from the report position the host set.
#include <algorithm>
#include <array>

#include "informula/values/number_text.h"
#include "informula/values/text_rules.h"
#include "report_functions.h"

namespace informula {

using engine::EnteroODefecto;

// Whole names, in any case and with blanks around: PAG is not PAGE and goes to the library.
bool TEvaluadorFormulas::EsFuncionInternaMotor(std::string_view cNombre) {
    static constexpr std::array<std::string_view, 17> kNombres = {
        "PAGE",       "PAGES",     "TOTALPAGES",   "LASTPAGE",      "PAGEBY",      "TOTALPAGESBY",
        "LASTPAGEBY", "ASKSTRING", "PROJECTPATH",  "SUM",           "PREVIOUS",    "NEXT",
        "RECNO",      "RECCOUNT",  "GROUPCHANGED", "ISFIRSTRECORD", "ISLASTRECORD"};
    const std::string n = NormalizedText(cNombre);
    for (std::string_view nombre : kNombres)
        if (n == nombre) return true;
    return false;
}

// The arguments arrive as unevaluated texts: each function decides what to evaluate and against which
// table. The state and the options are only read, each key through the case-insensitive HashGet with its
// default, so a host that leaves a key out gets the default report position. A value of the wrong kind
// under a key counts as missing: numbers may also come as numeric texts, and the two flags as logicals or
// truth words.
Value TEvaluadorFormulas::ResolverFuncionInternaMotor(std::string_view cNombre, const Value& aArgumentos,
                                                      const Value& variables) {
    const Value estado(hEstadoEjecucion);
    const auto entero = [&](const char* cClave, std::int64_t nDefecto) {
        return EnteroODefecto(HashGet(estado, Value(cClave), Value(nDefecto)), nDefecto);
    };
    const auto logico = [&](const char* cClave, bool lDefecto) {
        const Value v = HashGet(estado, Value(cClave), Value(lDefecto));
        if (v.IsLogical()) return v.AsLogical();
        if (v.IsNil()) return lDefecto;
        return ValorBooleanoCondicion(ValorAString(v)).value_or(lDefecto);
    };

    const std::int64_t idx = entero("nIndiceRegistro", -1);
    const std::int64_t total = entero("nTotalRegistros", 0);
    const std::string n = NormalizedText(cNombre);
    const Value a1 = ArgAt(aArgumentos, 1, Value(""));

    const auto pagina = [&] { return std::max<std::int64_t>(1, entero("nPaginaActual", 1)); };
    const auto paginas = [&] { return std::max<std::int64_t>(1, entero("nTotalPaginas", 1)); };
    const auto esUltimoRegistro = [&] { return idx >= 0 && total > 0 && idx == total - 1; };

    if (n == "PAGE") return Value(pagina());
    if (n == "PAGES" || n == "TOTALPAGES") return Value(paginas());
    if (n == "LASTPAGE") {
        if (!logico("lLastPageDisponible", true)) return Value(false);
        // While the page count is still being found out, the last record stands for the last page.
        if (!logico("lTotalPaginasConocido", true)) return Value(esUltimoRegistro());
        return Value(pagina() >= paginas());
    }
    if (n == "PAGEBY") return Value(PageBy(a1, variables));
    if (n == "TOTALPAGESBY") return Value(TotalPagesBy(a1, variables));
    if (n == "LASTPAGEBY") {
        // The key is resolved once for each half, so nested LASTPAGEBY calls double the work per level.
        MarcoRepeticion marco(*this);
        if (!marco.Permitir()) return Value();
        const std::int64_t nPagina = PageBy(a1, variables);
        if (!marco.Permitir()) return Value();
        return Value(nPagina >= TotalPagesBy(a1, variables));
    }
    if (n == "ASKSTRING") return Value(AskString(aArgumentos, variables));
    if (n == "PROJECTPATH") return Value(ProjectPath(aArgumentos, variables));
    if (n == "SUM") return Sum(a1, variables);
    // An index at the very top of the range still counts one more, as a decimal, instead of wrapping.
    if (n == "RECNO") return idx >= 0 ? Value(Add(Number::Int(idx), Number::Int(1))) : Value(0);
    if (n == "RECCOUNT") return Value(std::max<std::int64_t>(0, total));
    if (n == "ISFIRSTRECORD") return Value(idx == 0);
    if (n == "ISLASTRECORD") return Value(esUltimoRegistro());
    if (n == "PREVIOUS")
        return EvaluarExpresionRegistroRelativo(
            a1, variables, HashGet(estado, Value("hRegistroAnterior"), Value::NewHash()));
    if (n == "NEXT")
        return EvaluarExpresionRegistroRelativo(
            a1, variables, HashGet(estado, Value("hRegistroSiguiente"), Value::NewHash()));
    if (n == "GROUPCHANGED") return Value(GroupChanged(a1, variables, idx));
    return ErrorValue(Value("[Funcion no implementada: " + std::string(cNombre) + "]"));
}

}  // namespace informula
