// The engine's own report functions: the names that never reach the function library, and the dispatcher
// that answers them from the report position the host set.
#include <algorithm>
#include <array>
#include <optional>

#include "informula/engine/function_names.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "report_functions.h"

namespace informula {

using engine::EnteroODefecto;

namespace {

enum class FuncionMotor : std::uint8_t {
    Page,
    Pages,
    LastPage,
    PageBy,
    TotalPagesBy,
    LastPageBy,
    AskString,
    ProjectPath,
    Sum,
    Previous,
    Next,
    RecNo,
    RecCount,
    GroupChanged,
    IsFirstRecord,
    IsLastRecord,
};

struct FilaMotor {
    std::string_view cNombre;
    FuncionMotor funcion;
};

// The engine's own names, the one list both the planner's test and the dispatcher below read.
constexpr std::array<FilaMotor, 17> kFuncionesMotor{{
    {kFuncionPage, FuncionMotor::Page},
    {kFuncionPages, FuncionMotor::Pages},
    {kFuncionTotalPages, FuncionMotor::Pages},
    {kFuncionLastPage, FuncionMotor::LastPage},
    {kFuncionPageBy, FuncionMotor::PageBy},
    {kFuncionTotalPagesBy, FuncionMotor::TotalPagesBy},
    {kFuncionLastPageBy, FuncionMotor::LastPageBy},
    {kFuncionAskString, FuncionMotor::AskString},
    {kFuncionProjectPath, FuncionMotor::ProjectPath},
    {kFuncionSum, FuncionMotor::Sum},
    {kFuncionPrevious, FuncionMotor::Previous},
    {kFuncionNext, FuncionMotor::Next},
    {kFuncionRecNo, FuncionMotor::RecNo},
    {kFuncionRecCount, FuncionMotor::RecCount},
    {kFuncionGroupChanged, FuncionMotor::GroupChanged},
    {kFuncionIsFirstRecord, FuncionMotor::IsFirstRecord},
    {kFuncionIsLastRecord, FuncionMotor::IsLastRecord},
}};

// Whole names, in any case and with blanks around: PAG is not PAGE and goes to the library. Every name is
// ASCII and short, and upper-casing turns no other byte into an ASCII letter, so a longer text is none and
// the rest is compared in a small buffer (this runs at every call of these functions, once per record).
std::optional<FuncionMotor> BuscarFuncionMotor(std::string_view cNombre) {
    constexpr std::size_t kMasLargo = 13;  // ISFIRSTRECORD, TOTALPAGESBY
    const std::string_view nombre = TrimView(cNombre);
    if (nombre.size() > kMasLargo) return std::nullopt;
    char mayusculas[kMasLargo];
    for (std::size_t k = 0; k < nombre.size(); ++k) {
        const char c = nombre[k];
        mayusculas[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    const std::string_view n(mayusculas, nombre.size());
    for (const FilaMotor& fila : kFuncionesMotor)
        if (n == fila.cNombre) return fila.funcion;
    return std::nullopt;
}

}  // namespace

bool TEvaluadorFormulas::EsFuncionInternaMotor(std::string_view cNombre) {
    return BuscarFuncionMotor(cNombre).has_value();
}

// The arguments arrive as unevaluated texts: each function decides what to evaluate and against which
// table. The state and the options are only read, each key through the case-insensitive HashGet with its
// default, so a host that leaves a key out gets the default report position. A value of the wrong kind
// under a key counts as missing: numbers may also come as numeric texts, and the two flags as logicals or
// truth words.
Value TEvaluadorFormulas::ResolverFuncionInternaMotor(std::string_view cNombre, const Value& aArgumentos,
                                                      const Value& variables) {
    // Each key is read only by the functions that need it: these run once per record and function.
    const auto leer = [&](engine::Clave clave) { return m_->Leer(hEstadoEjecucion, clave); };
    const auto entero = [&](engine::Clave clave, std::int64_t nDefecto) {
        const Value* v = leer(clave);
        return v != nullptr ? EnteroODefecto(*v, nDefecto) : nDefecto;
    };
    const auto logico = [&](engine::Clave clave, bool lDefecto) {
        const Value* v = leer(clave);
        if (v == nullptr || v->IsNil()) return lDefecto;
        if (v->IsLogical()) return v->AsLogical();
        return ValorBooleanoCondicion(ValorAString(*v)).value_or(lDefecto);
    };
    // A neighbour that is missing reads as the empty table: no record.
    const auto vecino = [&](engine::Clave clave) {
        const Value* v = leer(clave);
        return v != nullptr ? *v : Value();
    };

    const auto indice = [&] { return entero(engine::Clave::IndiceRegistro, -1); };
    const auto total = [&] { return entero(engine::Clave::TotalRegistros, 0); };
    const auto pagina = [&] { return std::max<std::int64_t>(1, entero(engine::Clave::PaginaActual, 1)); };
    const auto paginas = [&] { return std::max<std::int64_t>(1, entero(engine::Clave::TotalPaginas, 1)); };
    const auto esUltimoRegistro = [&] {
        const std::int64_t idx = indice();
        const std::int64_t n = total();
        return idx >= 0 && n > 0 && idx == n - 1;
    };
    const auto a1 = [&] { return ArgAt(aArgumentos, 1, Value("")); };

    const std::optional<FuncionMotor> funcion = BuscarFuncionMotor(cNombre);
    if (!funcion) return ErrorValue(TFuncFormulas::NoImplementada(cNombre));
    switch (*funcion) {
        case FuncionMotor::Page:
            return Value(pagina());
        case FuncionMotor::Pages:
            return Value(paginas());
        case FuncionMotor::LastPage:
            if (!logico(engine::Clave::LastPageDisponible, true)) return Value(false);
            // While the page count is still being found out, the last record stands for the last page.
            if (!logico(engine::Clave::TotalPaginasConocido, true)) return Value(esUltimoRegistro());
            return Value(pagina() >= paginas());
        case FuncionMotor::PageBy:
            return Value(PageBy(a1(), variables));
        case FuncionMotor::TotalPagesBy:
            return Value(TotalPagesBy(a1(), variables));
        case FuncionMotor::LastPageBy: {
            // The key is resolved once for each half, so nested LASTPAGEBY calls double the work per level.
            Maquinaria::MarcoRepeticion marco(*this);
            if (!marco.Permitir()) return Value();
            const Value clave = a1();
            const std::int64_t nPagina = PageBy(clave, variables);
            if (!marco.Permitir()) return Value();
            return Value(nPagina >= TotalPagesBy(clave, variables));
        }
        case FuncionMotor::AskString:
            return Value(AskString(aArgumentos, variables));
        case FuncionMotor::ProjectPath:
            return Value(ProjectPath(aArgumentos, variables));
        case FuncionMotor::Sum:
            return Sum(a1(), variables);
        // An index at the very top of the range still counts one more, as a decimal, instead of wrapping.
        case FuncionMotor::RecNo: {
            const std::int64_t idx = indice();
            return idx >= 0 ? Value(Add(Number::Int(idx), Number::Int(1))) : Value(0);
        }
        case FuncionMotor::RecCount:
            return Value(std::max<std::int64_t>(0, total()));
        case FuncionMotor::IsFirstRecord:
            return Value(indice() == 0);
        case FuncionMotor::IsLastRecord:
            return Value(esUltimoRegistro());
        case FuncionMotor::Previous:
            return EvaluarExpresionRegistroRelativo(a1(), variables, vecino(engine::Clave::RegistroAnterior));
        case FuncionMotor::Next:
            return EvaluarExpresionRegistroRelativo(a1(), variables,
                                                    vecino(engine::Clave::RegistroSiguiente));
        case FuncionMotor::GroupChanged:
            return Value(GroupChanged(a1(), variables, indice()));
    }
    return ErrorValue(TFuncFormulas::NoImplementada(cNombre));
}

}  // namespace informula
