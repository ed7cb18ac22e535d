// `informula session`: the JSON Lines session on stdin and stdout, with the list of its ops as help.
#include <iostream>
#include <memory>
#include <string>

#include "commands.h"
#include "session.h"

namespace informula::cli {

namespace {

// Every op with its fields; `Session::Dispatch` answers exactly these.
constexpr const char* kOps = R"(Requests, one JSON object per line; one JSON line answers each:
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
  {"op":"barcode", "value":V, "type":T}          the barcode description record
Results: {"kind":..., "text":..., "display":..., "value":..., "lastError":...}; failures: {"error":...}.
Values are typed JSON: {"$date":"2024-01-15"}, {"$timestamp":"2024-01-15T10:05:00.250"}, 12.50 keeps 2 places.
)";

}  // namespace

Command AddSessionCommand(CLI::App& app) {
    auto bytes = std::make_shared<bool>(false);
    auto files_root = std::make_shared<std::string>();
    auto max_line = std::make_shared<std::size_t>(kMaxInputBytes);
    CLI::App* sub = app.add_subcommand("session", "Answer JSON Lines requests from stdin, one JSON line per request");
    sub->add_flag("--bytes", *bytes, "Strings carry bytes as code points U+0000..U+00FF");
    sub->add_option("--files-root", *files_root, "Let LoadFile and hb_MemoRead read only inside DIR");
    sub->add_option("--max-line", *max_line, "Longest request line in bytes (longer ones answer an error)")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    sub->footer(kOps);
    return {sub, [bytes, files_root, max_line] {
                std::ios::sync_with_stdio(false);
                Session session(*bytes ? TextMode::Bytes : TextMode::Windows1252, *files_root);
                session.Run(std::cin, std::cout, *max_line);
                return 0;
            }};
}

}  // namespace informula::cli
