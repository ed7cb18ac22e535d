// The planner: one formula text classified by its outermost construct.
#include "formula_plan.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "text_helpers.h"
#include "variable_tables.h"

namespace informula {

using engine::TipoPlan;

namespace {

HashPtr NuevoPlan(TipoPlan tipo) {
    auto plan = MakeHash();
    plan->Set(engine::kTipo, Value(engine::NombreTipo(tipo)));
    return plan;
}

Value Textos(std::vector<std::string>&& piezas) {
    auto a = MakeArray();
    a->items.reserve(piezas.size());
    for (std::string& p : piezas) a->Append(Value(std::move(p)));
    return Value(a);
}

Value Pares(std::vector<TEvaluadorFormulas::OperandoAritmetico>&& operandos) {
    auto a = MakeArray();
    a->items.reserve(operandos.size());
    for (auto& o : operandos) {
        const Value op = o.cOperador == 0 ? Value() : Value(std::string(1, o.cOperador));
        a->Append(Value(MakeArray({Value(std::move(o.cTexto)), op})));
    }
    return Value(a);
}

// Whether the text starts with `prefijo`, upper-cased by the engine's case mapping.
bool EmpiezaSinCaso(std::string_view t, std::string_view prefijo) {
    return t.size() >= prefijo.size() && UpperCase(t.substr(0, prefijo.size())) == prefijo;
}

}  // namespace

// The questions are asked in this order, which is the precedence of the formula language, loosest first
// after the literals:
//   literal     a whole quoted literal, or a number
//   not         "NOT " x | ".NOT." x | "!" x, when x holds no top-level .OR. or .AND.
//   or          x .OR. y ...
//   and         x .AND. y ...
//   comparacion x op y, at the leftmost top-level operator
//   suma        x + y ...
//   aritmetica  x - y ... (a leading "-" is a sign), then x * y / z ...
//   funcion     name(arguments), asked only when no operator split the text
//   argumento   anything else: an atom, or a text nobody can use
// A split that leaves a single operand («a -», «* a», «-x») is no split.
HashPtr TEvaluadorFormulas::PlanFormula(std::string_view cTexto) {
    Hash& cache = engine::Asegurar(hFormulaPlanCache);
    if (const Value* p = cache.Find(cTexto); p != nullptr && p->IsHash()) return p->HashRef();
    HashPtr plan = ClasificarFormula(cTexto);
    cache.Set(cTexto, Value(plan));
    return plan;
}

HashPtr TEvaluadorFormulas::ClasificarFormula(std::string_view cTexto) {
    if (EsLiteralTextoCompleto(cTexto) || engine::EsTextoNumerico(cTexto)) return NuevoPlan(TipoPlan::Literal);

    std::vector<std::string> disyuncion = SepararPorOperadorLogico(cTexto, ".OR.");
    std::vector<std::string> conjuncion = SepararPorOperadorLogico(cTexto, ".AND.");
    if (disyuncion.size() == 1 && conjuncion.size() == 1) {
        std::optional<std::string_view> expresion;
        if (EmpiezaSinCaso(cTexto, "NOT ")) {
            expresion = cTexto.substr(4);  // its leading blanks stay
        } else if (EmpiezaSinCaso(cTexto, ".NOT.")) {
            expresion = TrimView(cTexto.substr(5));
        } else if (cTexto.starts_with('!')) {
            expresion = cTexto.substr(1);
        }
        if (expresion) {
            HashPtr p = NuevoPlan(TipoPlan::Not);
            p->Set(engine::kExpresion, Value(*expresion));
            return p;
        }
    }
    if (disyuncion.size() > 1) {
        HashPtr p = NuevoPlan(TipoPlan::Or);
        p->Set(engine::kPartes, Textos(std::move(disyuncion)));
        return p;
    }
    if (conjuncion.size() > 1) {
        HashPtr p = NuevoPlan(TipoPlan::And);
        p->Set(engine::kPartes, Textos(std::move(conjuncion)));
        return p;
    }
    if (std::optional<SeparacionComparacion> c = SepararComparacion(cTexto)) {
        HashPtr p = NuevoPlan(TipoPlan::Comparacion);
        p->Set(engine::kLeft, Value(std::move(c->left)));
        p->Set(engine::kOperator, Value(std::move(c->cOperador)));
        p->Set(engine::kRight, Value(std::move(c->right)));
        return p;
    }
    if (std::vector<std::string> sumandos = SepararPorSuma(cTexto); sumandos.size() > 1) {
        HashPtr p = NuevoPlan(TipoPlan::Suma);
        p->Set(engine::kPartes, Textos(std::move(sumandos)));
        return p;
    }
    std::vector<OperandoAritmetico> cadena = SepararPorResta(cTexto);
    if (cadena.size() <= 1) cadena = SepararPorOperadoresAritmeticos(cTexto, "*/", false);
    if (cadena.size() > 1) {
        HashPtr p = NuevoPlan(TipoPlan::Aritmetica);
        p->Set(engine::kPartes, Pares(std::move(cadena)));
        return p;
    }
    if (EsLlamadaFuncion(cTexto)) {
        // The arguments run from the first "(" to the final ")", whichever parenthesis that one closes:
        // «f(a) g(b)» is F with the single argument «a) g(b».
        const std::size_t abre = cTexto.find('(');
        const std::size_t cierra = cTexto.find_last_not_of(' ');
        std::string nombre = NormalizarNombreFuncion(cTexto.substr(0, abre));
        std::string clave = NormalizedText(nombre);
        HashPtr p = NuevoPlan(TipoPlan::Funcion);
        p->Set(engine::kFuncion, Value(std::move(nombre)));
        p->Set(engine::kArgumentos, Textos(SepararArgumentos(cTexto.substr(abre + 1, cierra - abre - 1))));
        p->Set(engine::kClave, Value(std::move(clave)));
        return p;
    }
    return NuevoPlan(TipoPlan::Argumento);
}

}  // namespace informula
