// The planner: one formula text classified by its outermost construct.
#include <array>

#include "formula_plan.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "informula/values/value_rules.h"
#include "maquinaria.h"
#include "scan_state.h"
#include "variable_tables.h"

namespace informula {

using engine::TipoPlan;

namespace {

// A plan with its fields after the kind: room for all of them at once rather than grown one by one.
HashPtr NuevoPlan(TipoPlan tipo, std::size_t nCampos = 0) {
    auto plan = MakeHash();
    if (nCampos > 0) plan->Reserve(1 + nCampos);
    plan->Set(engine::kTipo, Value(engine::NombreTipo(tipo)));
    return plan;
}

Value Textos(const std::vector<std::string_view>& piezas) {
    auto a = MakeArray();
    a->items.reserve(piezas.size());
    for (std::string_view p : piezas) a->Append(Value(p));
    return Value(a);
}

Value Pares(const std::vector<TEvaluadorFormulas::OperandoAritmetico>& operandos) {
    auto a = MakeArray();
    a->items.reserve(operandos.size());
    for (const auto& o : operandos) {
        const Value op = o.cOperador == 0 ? Value() : Value(std::string(1, o.cOperador));
        a->Append(Value(MakeArray({Value(o.cTexto), op})));
    }
    return Value(a);
}

// What a part of a plan costs besides its text: a value in the parts array; for a chain, a pair of its own.
constexpr std::int64_t kBytesTexto = 48;
constexpr std::int64_t kBytesPar = 192;

// The characters that stand at depth zero outside quotes. Every split the planner tries happens at such a
// character ("." opens .OR. and .AND.), so a splitter whose characters are absent cannot split and is not
// run: on a call nested in a call nested in a call, each level then costs one pass instead of six.
class NivelSuperior {
  public:
    explicit NivelSuperior(std::string_view t) noexcept {
        engine::EstadoEscaneo estado;
        for (char c : t)
            if (!estado.Consumir(c) && estado.Profundidad() == 0)
                visto_[static_cast<unsigned char>(c)] = true;
    }
    bool Alguno(std::string_view caracteres) const noexcept {
        for (char c : caracteres)
            if (visto_[static_cast<unsigned char>(c)]) return true;
        return false;
    }

  private:
    std::array<bool, 256> visto_{};
};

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
    // The key and the parts are copies of the text (the parts' own values are counted as they are made).
    if (!m_->Reservar(2 * static_cast<std::int64_t>(cTexto.size()))) return NuevoPlan(TipoPlan::Argumento);
    HashPtr plan = ClasificarFormula(cTexto, m_.get());
    // A plan cut short by the memory allowance stands for nothing and is not kept.
    if (m_->Abortando()) return plan;
    cache.Set(cTexto, Value(plan));
    m_->ContarCache(cTexto.size(), 1024);
    return plan;
}

HashPtr TEvaluadorFormulas::ClasificarFormula(std::string_view cTexto, Maquinaria* memoria) {
    if (EsLiteralTextoCompleto(cTexto) || IsNumericText(cTexto)) return NuevoPlan(TipoPlan::Literal);

    const NivelSuperior nivel(cTexto);
    const bool lPunto = nivel.Alguno(".");
    const std::vector<std::string_view> disyuncion =
        lPunto ? SepararPorOperadorLogico(cTexto, ".OR.") : std::vector<std::string_view>{cTexto};
    const std::vector<std::string_view> conjuncion =
        lPunto ? SepararPorOperadorLogico(cTexto, ".AND.") : std::vector<std::string_view>{cTexto};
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
            HashPtr p = NuevoPlan(TipoPlan::Not, 1);
            p->Set(engine::kExpresion, Value(*expresion));
            return p;
        }
    }
    // The parts of a long chain are values of their own: counted before they are made (the plan is thrown
    // away when they do not fit).
    const auto caben = [memoria](std::size_t nPartes, std::int64_t nPorParte) {
        return memoria == nullptr || memoria->Reservar(nPorParte * static_cast<std::int64_t>(nPartes));
    };
    if (disyuncion.size() > 1) {
        if (!caben(disyuncion.size(), kBytesTexto)) return NuevoPlan(TipoPlan::Argumento);
        HashPtr p = NuevoPlan(TipoPlan::Or, 1);
        p->Set(engine::kPartes, Textos(disyuncion));
        return p;
    }
    if (conjuncion.size() > 1) {
        if (!caben(conjuncion.size(), kBytesTexto)) return NuevoPlan(TipoPlan::Argumento);
        HashPtr p = NuevoPlan(TipoPlan::And, 1);
        p->Set(engine::kPartes, Textos(conjuncion));
        return p;
    }
    if (std::optional<SeparacionComparacion> c =
            nivel.Alguno("<>=!") ? SepararComparacion(cTexto) : std::nullopt) {
        HashPtr p = NuevoPlan(TipoPlan::Comparacion, 3);
        p->Set(engine::kLeft, Value(c->left));
        p->Set(engine::kOperator, Value(c->cOperador));
        p->Set(engine::kRight, Value(c->right));
        return p;
    }
    if (const std::vector<std::string_view> sumandos =
            nivel.Alguno("+") ? SepararPorSuma(cTexto) : std::vector<std::string_view>{};
        sumandos.size() > 1) {
        if (!caben(sumandos.size(), kBytesTexto)) return NuevoPlan(TipoPlan::Argumento);
        HashPtr p = NuevoPlan(TipoPlan::Suma, 1);
        p->Set(engine::kPartes, Textos(sumandos));
        return p;
    }
    std::vector<OperandoAritmetico> cadena;
    if (nivel.Alguno("-")) cadena = SepararPorResta(cTexto);
    if (cadena.size() <= 1 && nivel.Alguno("*/"))
        cadena = SepararPorOperadoresAritmeticos(cTexto, "*/", false);
    if (cadena.size() > 1) {
        if (!caben(cadena.size(), kBytesPar)) return NuevoPlan(TipoPlan::Argumento);
        HashPtr p = NuevoPlan(TipoPlan::Aritmetica, 1);
        p->Set(engine::kPartes, Pares(cadena));
        return p;
    }
    if (EsLlamadaFuncion(cTexto)) {
        // The arguments run from the first "(" to the final ")", whichever parenthesis that one closes:
        // «f(a) g(b)» is F with the single argument «a) g(b».
        const std::size_t abre = cTexto.find('(');
        const std::size_t cierra = cTexto.find_last_not_of(' ');
        std::string nombre = NormalizarNombreFuncion(cTexto.substr(0, abre));
        std::string clave = NormalizedText(nombre);
        const std::vector<std::string_view> argumentos =
            SepararArgumentos(cTexto.substr(abre + 1, cierra - abre - 1));
        if (!caben(argumentos.size(), kBytesTexto)) return NuevoPlan(TipoPlan::Argumento);
        HashPtr p = NuevoPlan(TipoPlan::Funcion, 3);
        p->Set(engine::kFuncion, Value(std::move(nombre)));
        p->Set(engine::kArgumentos, Textos(argumentos));
        p->Set(engine::kClave, Value(std::move(clave)));
        return p;
    }
    return NuevoPlan(TipoPlan::Argumento);
}

}  // namespace informula
