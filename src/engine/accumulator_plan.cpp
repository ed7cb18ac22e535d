// Simple accumulator plans: IIF(comparisons joined by .AND., operand, operand) over fields and constants,
// reduced to arrays a host can run per record with direct table reads and comparisons only.
//
//   plan       {conditions, operand when true, operand when false}
//   condition  {operand, operator text, operand}
//   operand    {1, constant} | {2, field name}
//
// Only names with a dot that are not report or sum variables (VAR., SUM., in any case) are fields: the
// others may hold formulas, which is exactly what these plans leave out.
//
// Why these are not walked as plan trees: a host runs them per record outside any evaluation, where a
// missing field is nil and not an error, and nothing counts levels or work. The walker's nodes count both
// against the evaluation under way and answer a missing variable with its error text. So the two
// per-record operations read the arrays' native copies here; the comparison is the walker's own
// (CompararConOperador), and the arrays are made from the compiled plan's nodes.
#include "compiled_plan.h"
#include "informula/engine/variables.h"
#include "informula/values/text_rules.h"
#include "informula/values/value_rules.h"
#include "variable_tables.h"

namespace informula {

using engine::TipoNodo;

namespace {

constexpr std::int64_t kConstante = 1;
constexpr std::int64_t kCampo = 2;

const Value kNil;

const Value& Campo(const Value& nodo, std::string_view campo) {
    return nodo.IsHash() ? nodo.AsHash().At(campo) : kNil;
}

bool EsTipo(const Value& nodo, std::string_view tipo) {
    const Value& t = Campo(nodo, engine::kNodoTipo);
    return t.IsText() && t.AsText() == tipo;
}

// The kind number of an operand array, or 0 when it has none.
std::int64_t ClaseDeOperando(const Value& operando) noexcept {
    if (!operando.IsArray() || operando.AsArray().Len() < 2) return 0;
    const Value& clase = operando.AsArray().items[0];
    if (!clase.IsNumber()) return 0;
    const double d = clase.AsNumber().AsDouble();
    return d == 1.0 ? kConstante : (d == 2.0 ? kCampo : 0);
}

// An operator that is not a text is no operator, and compares false.
std::string_view Texto(const Value& v) noexcept {
    return v.IsText() ? std::string_view(v.AsText()) : std::string_view();
}

const Hash& TablaVacia() {
    static const Hash kVacia;
    return kVacia;
}

engine::OperandoAcumulador OperandoNativo(const Value& operando) {
    engine::OperandoAcumulador o;
    const Value& carga = operando.AsArray().items[1];
    if (ClaseDeOperando(operando) == kConstante) {
        o.constante = carga;
    } else {
        o.lCampo = true;
        o.cNombre = ValueToText(carga);
        o.nCodigo = TextKeyCode(o.cNombre);
        o.cNormal = NormalizedText(o.cNombre);
    }
    return o;
}

// A field read the way EvaluateSimpleAccumulatorOperand reads it: the exact key, else the first key with
// the same normal form, else nil. No formula is ever evaluated, since fields are never formula variables.
const Value& LeerCampo(const engine::OperandoAcumulador& o, const Hash& tabla) {
    if (!o.lCampo) return o.constante;
    if (const Value* v = tabla.FindHashed(o.cNombre, o.nCodigo)) return *v;
    if (const Value* v = engine::BuscarPorFormaNormal(tabla, o.cNormal)) return *v;
    return kNil;
}

}  // namespace

ArrayPtr TEvaluadorFormulas::CompileSimpleAccumulatorPlan(const Value& plan) {
    if (!EsTipo(plan, engine::kNodoIf)) return nullptr;
    ArrayPtr condiciones = BuildSimpleAccumulatorConditions(Campo(plan, engine::kCampoCondition));
    ArrayPtr siCumple = BuildSimpleAccumulatorOperand(Campo(plan, engine::kCampoTrue));
    ArrayPtr siNoCumple = BuildSimpleAccumulatorOperand(Campo(plan, engine::kCampoFalse));
    if (!condiciones || condiciones->Len() == 0 || !siCumple || !siNoCumple) return nullptr;
    ArrayPtr acumulador = MakeArray({Value(condiciones), Value(siCumple), Value(siNoCumple)});

    // The native copy that the two per-record operations use for this very array.
    auto compilado = std::make_unique<AcumuladorCompilado>();
    compilado->plan = acumulador;
    for (const Value& c : condiciones->items) {
        const auto& partes = c.AsArray().items;
        compilado->aCondiciones.push_back({OperandoNativo(partes[0]),
                                           engine::DecodificarOperador(Texto(partes[1])),
                                           OperandoNativo(partes[2])});
    }
    compilado->siCumple = OperandoNativo(Value(siCumple));
    compilado->siNoCumple = OperandoNativo(Value(siNoCumple));
    Registro().acumuladores.Poner(acumulador.get(), std::move(compilado));
    return acumulador;
}

// A comparison gives one condition; a conjunction the conditions of all its parts, flattened in order.
// Anything else (a disjunction, a negation, a bare field, a call, a constant) is not simple.
ArrayPtr TEvaluadorFormulas::BuildSimpleAccumulatorConditions(const Value& nodo) {
    if (!nodo.IsHash()) return nullptr;
    if (EsTipo(nodo, engine::kNodoComparacion)) {
        ArrayPtr izquierdo = BuildSimpleAccumulatorOperand(Campo(nodo, engine::kCampoLeft));
        ArrayPtr derecho = BuildSimpleAccumulatorOperand(Campo(nodo, engine::kCampoRight));
        if (!izquierdo || !derecho) return nullptr;
        ArrayPtr condicion =
            MakeArray({Value(izquierdo), Campo(nodo, engine::kCampoOperator), Value(derecho)});
        return MakeArray({Value(condicion)});
    }
    if (!EsTipo(nodo, engine::kNodoAnd)) return nullptr;
    auto condiciones = MakeArray();
    const Value& hijos = Campo(nodo, engine::kCampoChildren);
    if (!hijos.IsArray()) return nullptr;
    for (const Value& hijo : hijos.AsArray().items) {
        ArrayPtr propias = BuildSimpleAccumulatorConditions(hijo);
        if (!propias) return nullptr;
        for (Value& c : propias->items) condiciones->Append(std::move(c));
    }
    return condiciones;
}

ArrayPtr TEvaluadorFormulas::BuildSimpleAccumulatorOperand(const Value& nodo) {
    if (!nodo.IsHash()) return nullptr;
    if (EsTipo(nodo, engine::kNodoValor))
        return MakeArray({Value(kConstante), Campo(nodo, engine::kCampoValor)});
    if (!EsTipo(nodo, engine::kNodoVariable)) return nullptr;
    const std::string nombre = ValorAString(Campo(nodo, engine::kCampoNombre));
    const std::string mayusculas = UpperCase(nombre);
    if (nombre.find('.') == std::string::npos || IsFormulaVariableName(mayusculas)) return nullptr;
    return MakeArray({Value(kCampo), Value(nombre)});
}

// A field that is missing is nil, not an error: the comparison with it is simply false.
Value TEvaluadorFormulas::EvaluateSimpleAccumulatorOperand(const Value& operando, const Value& variables) {
    const std::int64_t clase = ClaseDeOperando(operando);
    if (clase == kConstante) return operando.AsArray().items[1];
    if (clase != kCampo) return Value();
    const std::string nombre = ValorAString(operando.AsArray().items[1]);
    if (variables.IsHash()) {
        if (const Value* v = variables.AsHash().Find(nombre)) return *v;
    }
    return ValorVariable(nombre, variables);
}

bool TEvaluadorFormulas::EvaluateSimpleAccumulatorCondition(const Value& plan, const Value& variables) {
    if (!plan.IsArray() || plan.AsArray().Len() < 3) return false;
    const Hash& tabla = variables.IsHash() ? variables.AsHash() : TablaVacia();
    if (const AcumuladorCompilado* compilado = AcumuladorDe(plan.AsArray())) {
        for (const engine::CondicionAcumulador& c : compilado->aCondiciones) {
            if (!engine::CompararConOperador(LeerCampo(c.izquierdo, tabla), c.operador,
                                             LeerCampo(c.derecho, tabla)))
                return false;
        }
        return true;
    }

    // An array this evaluator did not make: read as it stands. One that is not shaped like a plan fails.
    const Value& condiciones = plan.AsArray().items[0];
    if (!condiciones.IsArray()) return false;
    const Value tablaValor = variables.IsHash() ? variables : Value::NewHash();
    for (const Value& c : condiciones.AsArray().items) {
        if (!c.IsArray() || c.AsArray().Len() < 3) return false;
        const auto& partes = c.AsArray().items;
        const Value izquierdo = EvaluateSimpleAccumulatorOperand(partes[0], tablaValor);
        const Value derecho = EvaluateSimpleAccumulatorOperand(partes[2], tablaValor);
        if (!CompararValores(izquierdo, Texto(partes[1]), derecho)) return false;
    }
    return true;
}

Value TEvaluadorFormulas::EvaluateSimpleAccumulatorValue(const Value& plan, bool lCumple,
                                                         const Value& variables) {
    if (!plan.IsArray() || plan.AsArray().Len() < 3) return Value();
    if (const AcumuladorCompilado* compilado = AcumuladorDe(plan.AsArray())) {
        const Hash& tabla = variables.IsHash() ? variables.AsHash() : TablaVacia();
        return LeerCampo(lCumple ? compilado->siCumple : compilado->siNoCumple, tabla);
    }
    const Value tablaValor = variables.IsHash() ? variables : Value::NewHash();
    return EvaluateSimpleAccumulatorOperand(plan.AsArray().items[lCumple ? 1 : 2], tablaValor);
}

// Records that fail the condition add nothing when the false branch is the number zero (0 or 0.0 alike);
// the text "0" or a field does not count, since neither is known to be zero.
bool TEvaluadorFormulas::SimpleAccumulatorFalseIsZero(const Value& plan) {
    if (!plan.IsArray() || plan.AsArray().Len() < 3) return false;
    const Value& siNoCumple = plan.AsArray().items[2];
    if (ClaseDeOperando(siNoCumple) != kConstante) return false;
    const Value& constante = siNoCumple.AsArray().items[1];
    return constante.IsNumber() && constante.AsNumber().AsDouble() == 0.0;
}

// The native copy of an accumulator plan this evaluator compiled, or nullptr for any other array.
const TEvaluadorFormulas::AcumuladorCompilado* TEvaluadorFormulas::AcumuladorDe(const Array& plan) {
    return Registro().acumuladores.Buscar(&plan);
}

}  // namespace informula
