// Function calls: the conditional functions, the engine's own report functions, then the library.
#include "engine_names.h"
#include "formula_plan.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/text_rules.h"
#include "maquinaria.h"
#include "text_helpers.h"

namespace informula {

using engine::CampoPlan;

using engine::EsFalloDeBiblioteca;

Value TEvaluadorFormulas::EvaluarLlamadaFuncion(std::string_view cTexto, const Hash& plan,
                                                const Value& variables) {
    const Value& funcion = CampoPlan(plan, engine::kFuncion);
    const std::string nombre = funcion.IsText() ? funcion.AsText() : std::string();
    const Value& argumentos = CampoPlan(plan, engine::kArgumentos);
    const Value& clave = CampoPlan(plan, engine::kClave);

    if (clave.IsText()) {
        if (clave.AsText() == kFuncionIIf) return ResolverIIf(cTexto, argumentos, variables);
        if (engine::EsCondicional(clave.AsText())) return ResolverIf(cTexto, argumentos, variables);
    }
    // The report functions decide themselves which argument texts to evaluate, and against which table.
    if (EsFuncionInternaMotor(nombre)) return ResolverFuncionInternaMotor(nombre, argumentos, variables);

    // Every written argument is passed, an empty one as the empty text (not as a missing one), so that the
    // library's defaults apply only to arguments the call left out.
    std::vector<Value> valores;
    if (argumentos.IsArray()) {
        valores.reserve(argumentos.AsArray().Len());
        std::size_t nBytes = 0;
        for (const Value& argumento : argumentos.AsArray().items) {
            const bool lVacio = argumento.IsText() && argumento.AsText().empty();
            valores.push_back(lVacio ? Value("") : EvaluarFormula(argumento, variables));
            if (m_->Abortando()) return Value();
            nBytes += engine::BytesDeTexto(valores.back());
            if (nBytes > engine::kMaxBytesRetenidos) {
                m_->Cortar(Corte::Texto);
                return Value();
            }
        }
    }

    const funclib::LibraryFunction* fila =
        clave.IsText() ? TFuncFormulas::BuscarFuncion(clave.AsText()) : nullptr;
    return LlamarBiblioteca(fila, nombre, valores);
}

Value TEvaluadorFormulas::DefineFunction(std::string_view cNombre,
                                         std::function<Value(std::span<const Value>)> fn) {
    const std::string clave = NormalizedText(cNombre);
    if (EsFuncionInternaMotor(clave) || engine::EsCondicional(clave)) return TFuncFormulas::YaDefinida(clave);
    TFuncFormulas* biblioteca = Biblioteca();
    if (biblioteca == nullptr) return TFuncFormulas::NoImplementada(cNombre);
    return biblioteca->DefineFunction(cNombre, std::move(fn));
}

Value TEvaluadorFormulas::LlamarBiblioteca(const funclib::LibraryFunction* fila, std::string_view cNombre,
                                           std::span<const Value> valores) {
    TFuncFormulas* biblioteca = Biblioteca();
    if (biblioteca == nullptr) return ErrorValue(TFuncFormulas::NoImplementada(cNombre));
    // A function reads its arguments and may read more (BytesTrabajados): text work, charged with the
    // answer's bytes, which the caller counts as the part's result.
    std::size_t nLeidos = 0;
    for (const Value& valor : valores) nLeidos += engine::BytesDeTexto(valor);
    const std::int64_t nAntes = biblioteca->BytesTrabajados();
    // A name outside the table may still be a function the host added: Ejecutar knows those.
    Value resultado = biblioteca->Ejecutar(fila, cNombre, valores);
    m_->CargarTexto(nLeidos + static_cast<std::size_t>(biblioteca->BytesTrabajados() - nAntes));
    if (EsFalloDeBiblioteca(resultado)) return ErrorValue(resultado);
    return resultado;
}

}  // namespace informula
