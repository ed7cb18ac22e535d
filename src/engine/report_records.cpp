// Record-relative functions: Previous and Next evaluate against a neighbouring record, GroupChanged
// compares the current record with the previous one.
#include <string>

#include "informula/engine/variables.h"
#include "informula/values/text_ops.h"
#include "informula/values/value_rules.h"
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

}  // namespace

// The neighbour's variables are laid over the current table as the case-insensitive merge lays them: a
// current variable whose normal name the neighbour also holds is hidden, so a neighbour that spells
// "omemquery.familia" in lower case still wins over the current "OMEMQUERY.FAMILIA". The two tables are
// not merged: the expression reads the neighbour's table and, for a name it lacks, the current one
// (Maquinaria::CapaVecino). Without a neighbour the answer is nil, never an error.
Value TEvaluadorFormulas::EvaluarExpresionRegistroRelativo(const Value& cExpresion, const Value& variables,
                                                           const Value& hRegistro) {
    if (ExpresionVacia(cExpresion) || !hRegistro.IsHash() || hRegistro.AsHash().Len() == 0) return Value();
    const Maquinaria::CapaVecino capa(*m_, hRegistro, variables);
    return EvaluarFormula(cExpresion, hRegistro);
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
    const Maquinaria::CapaVecino capa(*m_, anterior, variables);
    const Value antes = EvaluarFormula(cExpresion, anterior);
    return Distintos(ahora, antes);
}

}  // namespace informula
