// The engine's own report functions: the names that never reach the function library.
#include <array>

#include "informula/engine/evaluador_formulas.h"
#include "informula/values/text_rules.h"

namespace informula {

// Whole names, in any case and with blanks around: PAG is not PAGE and goes to the library.
bool TEvaluadorFormulas::EsFuncionInternaMotor(std::string_view cNombre) {
    static constexpr std::array<std::string_view, 17> kNombres = {
        "PAGE",     "PAGES",         "TOTALPAGES",    "LASTPAGE", "PAGEBY",   "TOTALPAGESBY",
        "LASTPAGEBY", "ASKSTRING",   "PROJECTPATH",   "SUM",      "PREVIOUS", "NEXT",
        "RECNO",    "RECCOUNT",      "GROUPCHANGED",  "ISFIRSTRECORD", "ISLASTRECORD"};
    const std::string n = NormalizedText(cNombre);
    for (std::string_view nombre : kNombres)
        if (n == nombre) return true;
    return false;
}

// The report functions read the execution state and options and are answered here once they are wired
// in; until then each of them gives the dispatcher's last-resort answer.
Value TEvaluadorFormulas::ResolverFuncionInternaMotor(std::string_view cNombre, const Value&, const Value&) {
    return ErrorValue(Value("[Funcion no implementada: " + std::string(cNombre) + "]"));
}

}  // namespace informula
