// What the host knows outside the data: its answers to the report's prompts and where the project lives.
#include <algorithm>

#include "informula/engine/state_keys.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "report_functions.h"

namespace informula {

// AskString(key, prompt, default, limit). The prompt text (second argument) is the host's business when
// it asks; here only the answer it collected counts, or the default when it has none for the key. A
// positive limit cuts the answer to that many characters.
std::string TEvaluadorFormulas::AskString(const Value& aArgumentos, const Value& variables) {
    const Value kVacio("\"\"");
    const std::string clave = ValorAString(EvaluarFormula(ArgAt(aArgumentos, 1, kVacio), variables));
    std::string respuesta = ValorAString(EvaluarFormula(ArgAt(aArgumentos, 3, kVacio), variables));
    const Value respuestas = HashGet(Value(hOpciones), Value(kOpcionRespuestasAskString), Value::NewHash());
    const Value limite = EvaluarFormula(ArgAt(aArgumentos, 4, Value("0")), variables);
    const std::int64_t nLimite =
        EsNumerico(limite) ? std::max<std::int64_t>(0, engine::EnteroODefecto(Value(ValorAString(limite)), 0))
                           : 0;

    if (respuestas.IsHash() && HashHasKey(respuestas, Value(clave)))
        respuesta = ValorAString(HashGet(respuestas, Value(clave), Value(respuesta)));
    return nLimite > 0 ? LeftPart(respuesta, nLimite) : respuesta;
}

// ProjectPath() is the project's folder with one trailing separator of this platform; ProjectPath(.T.) is
// the project file itself. The folder comes from "cProjectPath", or else from the folder part of
// "cProjectFilePath"; the full path from "cProjectFilePath", or else folder plus "cProjectFileName".
std::string TEvaluadorFormulas::ProjectPath(const Value& aArgumentos, const Value& variables) {
    const Value opciones(hOpciones);
    const auto opcion = [&](std::string_view cClave) {
        return Trim(ValorAString(HashGet(opciones, Value(cClave), Value(""))));
    };
    const std::string ruta = opcion(kOpcionProjectFilePath);
    std::string carpeta = opcion(kOpcionProjectPath);
    const std::string archivo = opcion(kOpcionProjectFileName);

    bool lCompleta = false;
    const Value primero = ArgAt(aArgumentos, 1, Value());
    if (aArgumentos.IsArray() && aArgumentos.AsArray().Len() >= 1 && !Trim(ValorAString(primero)).empty()) {
        const Value v = EvaluarFormula(primero, variables);
        lCompleta = v.IsLogical() ? v.AsLogical() : ValorBooleanoCondicion(ValorAString(v)).value_or(false);
    }

    if (carpeta.empty() && !ruta.empty()) carpeta = DirectoryPart(ruta);
    // Trailing separators go so that exactly one is added back. A folder made only of separators is the
    // root of the file system, and stays the root instead of vanishing into "no folder".
    const auto esSeparador = [](char c) { return c == '\\' || c == '/'; };
    const bool lRaiz = !carpeta.empty() && std::all_of(carpeta.begin(), carpeta.end(), esSeparador);
    while (!carpeta.empty() && esSeparador(carpeta.back())) carpeta.pop_back();
    if (!carpeta.empty() || lRaiz) carpeta += PathSeparator();

    if (!lCompleta) return carpeta;
    if (!ruta.empty()) return ruta;
    return carpeta + archivo;
}

}  // namespace informula
