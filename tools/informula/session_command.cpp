// `informula session`: the JSON Lines session on stdin and stdout, and the list of its ops for the help.
#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>

#include "answering_input.h"
#include "commands.h"
#include "informula/barcode/barcode_util.h"
#include "session.h"

namespace informula::cli {

// Every op with its fields; `Session::Dispatch` answers exactly these. The barcode option keys come from
// the options table, wrapped under their op.
std::string SessionOps() {
    constexpr std::string_view kIndent = "                                                 ";
    constexpr std::size_t kWidth = 102;
    std::string keys;
    std::string line(kIndent);
    line.append("(optional) selects the full standards:");
    const std::string list = TBarcodeUtil::ClavesDeOpciones();
    for (std::size_t at = 0; at < list.size();) {
        std::size_t end = list.find(' ', at);
        if (end == std::string::npos) end = list.size();
        const std::string_view word(list.data() + at, end - at);
        if (line.size() + 1 + word.size() > kWidth) {
            keys.append(line).append("\n");
            line.assign(kIndent).append(word);
        } else {
            line.append(" ").append(word);
        }
        at = end + 1;
    }
    keys.append(line).append("\n");
    return R"(Requests, one JSON object per line; one JSON line answers each:
  {"op":"eval", "formula":F, "vars":{...}}       EvaluarFormula ("op" may be left out)
  {"op":"evaluar", "formula":F, "vars":{...}}    Evaluar (the last error is reset first)
  {"op":"text", "formula":F, "vars":{...}}       EvaluarTexto: the result as text
  {"op":"condition", "condition":F, "vars":{...}} EvaluarCondicion: {"lVisible":..., "cMotivo":...}
  {"op":"state", "state":{...}}                  SetEstadoEjecucion; answers the merged state
  {"op":"options", "options":{...}}              SetOpciones
  {"op":"clearCache"}                            ClearResolvedVariableCache
  {"op":"resetError"}                            ResetLastError
  {"op":"new", "options":{...}}                  a fresh evaluator
  {"op":"end"}                                   End
  {"op":"call", "name":N, "args":[...]}          a library function by name (Ejecutar)
  {"op":"accumulator", "formula":F, "records":[{...}]}  the accumulator plan of F over records
  {"op":"barcode", "value":V, "type":T, "options":{...}}  the barcode description record; "options"
)" + keys +
           R"(Results: {"kind":..., "text":..., "display":..., "value":..., "lastError":...}; failures: {"error":...}.
Values are typed JSON: {"$date":"2024-01-15"}, {"$timestamp":"2024-01-15T10:05:00.250"}, 12.50 keeps 2 places.
)";
}

int RunSession(const SessionRequest& request) {
    std::ios::sync_with_stdio(false);
    // A client waits for each answer before it sends the next request: the answers reach stdout whenever
    // the session would otherwise wait for input.
    AnsweringInput requests(STDIN_FILENO, std::cout);
    std::istream in(&requests);
    Session session(request.mode, request.files_root);
    if (!session.Run(in, std::cout, request.max_line)) {
        std::cerr << "informula session: cannot write the answers\n";
        return 1;
    }
    return 0;
}

}  // namespace informula::cli
