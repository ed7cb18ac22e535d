// Record-relative functions: Previous and Next evaluate against a neighbouring record, GroupChanged
// compares the current record with the previous one.
#include <string>

#include "informula/engine/variables.h"
#include "informula/values/value_rules.h"
#include "informula/values/text_ops.h"
#include "report_functions.h"

namespace informula {

namespace {

// An expression is taken in its text form, so nil and false are empty too.
bool ExpresionVacia(const Value& cExpresion) {
    std::string conversion;
    return TrimView(ValueToTextView(cExpresion, conversion)).empty();
}

// The not-equal test between the value now and the value on the previous record: the negation of loose
// equality with the current value on the left, so a current "AB" after a previous "A" is no change, and
// neither is anything after a previous empty text. Two values of different kinds have nothing in common
// and count as a change; arrays, hashes and objects are unchanged only when they are the very same one.
bool Distintos(const Value& ahora, const Value& antes) {
    if ((ahora.IsArray() || ahora.IsHash() || ahora.IsObject()) && ahora.kind() == antes.kind())
        return ahora.Identity() != antes.Identity();
    return !LooseEquals(ahora, antes);
}

// The current table with a neighbouring record laid over it. Records of one report mostly have the same
// keys in the same order; then every current variable gives way to the neighbour's and the merge is the
// neighbour's record itself, which is read as it is instead of being rebuilt key by key.
Value ConVecino(const Value& variables, const Value& hRegistro) {
    if (variables.IsHash()) {
        const Hash& actual = variables.AsHash();
        const Hash& vecino = hRegistro.AsHash();
        bool mismas = actual.Len() == vecino.Len();
        for (auto a = actual.begin(), b = vecino.begin(); mismas && a != actual.end(); ++a, ++b)
            mismas = ExactEquals(a->key, b->key);
        if (mismas) return hRegistro;
    }
    return Value(MergeVariableTables(variables, hRegistro));
}

}  // namespace

// The neighbour's variables are laid over the current table with the case-insensitive merge: a current
// variable whose normal name the neighbour also holds is dropped first, so a neighbour that spells
// "omemquery.familia" in lower case still wins over the current "OMEMQUERY.FAMILIA". Without a neighbour
// the answer is nil, never an error.
Value TEvaluadorFormulas::EvaluarExpresionRegistroRelativo(const Value& cExpresion, const Value& variables,
                                                           const Value& hRegistro) {
    if (ExpresionVacia(cExpresion) || !hRegistro.IsHash() || hRegistro.AsHash().Len() == 0) return Value();
    return EvaluarFormula(cExpresion, ConVecino(variables, hRegistro));
}

// The first record, and a record with nothing before it, always start a group. Both evaluations go
// through EvaluarFormula without any value kept between them (only formula variables are cached, once per
// execution state), so a plain field really is read from each table.
bool TEvaluadorFormulas::GroupChanged(const Value& cExpresion, const Value& variables, std::int64_t nIndice) {
    if (ExpresionVacia(cExpresion)) return false;
    if (nIndice <= 0) return true;
    const Value* registro = m_->Leer(hEstadoEjecucion, engine::Clave::RegistroAnterior);
    if (registro == nullptr || !registro->IsHash() || registro->AsHash().Len() == 0) return true;
    const Value anterior = *registro;  // held: the evaluations below may change the state

    Maquinaria::MarcoRepeticion marco(*this);
    if (!marco.Permitir()) return false;
    const Value ahora = EvaluarFormula(cExpresion, variables);
    if (!marco.Permitir()) return false;
    const Value antes = EvaluarFormula(cExpresion, ConVecino(variables, anterior));
    return Distintos(ahora, antes);
}

}  // namespace informula
