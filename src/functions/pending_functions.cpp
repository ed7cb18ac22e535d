// The date, number and other functions that are not built yet. Called directly they say so with the same
// text Ejecutar gives for an unknown name, so no caller mistakes them for working functions; Ejecutar
// itself does not route to them.
#include "informula/functions/func_formulas.h"
#include "library_support.h"

namespace informula {

using funclib::NotImplemented;

// Kept in case-insensitive alphabetical order of the name each reports. Parameters are unnamed, so
// no stub reads its arguments: nil, wrong kinds and missing values all get the same answer. Only
// the name passed to NotImplemented tells one stub's answer from another's.
Value TFuncFormulas::Abs(const Value&) { return NotImplemented("Abs"); }
Value TFuncFormulas::AddDays(const Value&, const Value&) { return NotImplemented("AddDays"); }
Value TFuncFormulas::CToD(const Value&) { return NotImplemented("CToD"); }
// Takes no arguments, so the answer never depends on the current date.
Value TFuncFormulas::Date() { return NotImplemented("Date"); }
Value TFuncFormulas::DateYMD(const Value&, const Value&, const Value&) { return NotImplemented("DateYMD"); }
Value TFuncFormulas::Dow(const Value&) { return NotImplemented("Dow"); }
Value TFuncFormulas::DToC(const Value&) { return NotImplemented("DToC"); }
Value TFuncFormulas::DToS(const Value&) { return NotImplemented("DToS"); }
Value TFuncFormulas::Empty(const Value&) { return NotImplemented("Empty"); }
Value TFuncFormulas::Exp10(const Value&) { return NotImplemented("Exp10"); }
// The name keeps its lower-case prefix and underscore as written, so the reported text spells it
// that way.
Value TFuncFormulas::hb_MemoRead(const Value&) { return NotImplemented("hb_MemoRead"); }
Value TFuncFormulas::Hour(const Value&) { return NotImplemented("Hour"); }
Value TFuncFormulas::Int(const Value&) { return NotImplemented("Int"); }
Value TFuncFormulas::IsNull(const Value&) { return NotImplemented("IsNull"); }
Value TFuncFormulas::LoadFile(const Value&, const Value&) { return NotImplemented("LoadFile"); }
// The span is never inspected, so an empty list and a long one answer alike.
Value TFuncFormulas::Max(std::span<const Value>) { return NotImplemented("Max"); }
Value TFuncFormulas::Month(const Value&) { return NotImplemented("Month"); }
Value TFuncFormulas::Now() { return NotImplemented("Now"); }
// The name goes out upper case as "NULL", so the reported text carries that spelling rather than
// the method's.
Value TFuncFormulas::Null() { return NotImplemented("NULL"); }
Value TFuncFormulas::RGB(const Value&, const Value&, const Value&) { return NotImplemented("RGB"); }
Value TFuncFormulas::Round(const Value&, const Value&) { return NotImplemented("Round"); }
Value TFuncFormulas::SToD(const Value&) { return NotImplemented("SToD"); }
Value TFuncFormulas::Str(const Value&, const Value&, const Value&) { return NotImplemented("Str"); }
Value TFuncFormulas::Transform(const Value&, const Value&) { return NotImplemented("Transform"); }
Value TFuncFormulas::Val(const Value&) { return NotImplemented("Val"); }
// As above, any year, date or text argument is ignored.
Value TFuncFormulas::Year(const Value&) { return NotImplemented("Year"); }

}  // namespace informula
