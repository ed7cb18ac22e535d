#include "eval_command.h"

#include <fstream>
#include <sstream>

#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/value_rules.h"
#include "session.h"
#include "typed_json.h"

namespace informula::cli {

bool LoadJsonArgument(const std::string& argument, std::string& json, std::string& error) {
    if (argument.empty() || argument[0] != '@') {
        json = argument;
        return true;
    }
    // The path is opened as given: naming a file to read is what the option is for.
    std::ifstream file(argument.substr(1), std::ios::binary);
    if (!file) {
        error = "cannot read " + argument.substr(1);
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    json = content.str();
    return true;
}

namespace {

// Parses an optional JSON argument; an empty argument gives nil.
bool ParseArgument(const std::string& name, const std::string& argument, TextMode mode, Value& value,
                   std::ostream& err) {
    if (argument.empty()) return true;
    std::string json, error;
    if (!LoadJsonArgument(argument, json, error)) {
        err << "informula eval: --" << name << ": " << error << "\n";
        return false;
    }
    std::optional<Value> parsed = ParseTypedJson(json, mode, error);
    if (!parsed) {
        err << "informula eval: --" << name << ": " << error << "\n";
        return false;
    }
    value = std::move(*parsed);
    return true;
}

}  // namespace

int RunEval(const EvalRequest& request, std::ostream& out, std::ostream& err) {
    Value vars, state, options;
    if (!ParseArgument("vars", request.vars, request.mode, vars, err) ||
        !ParseArgument("state", request.state, request.mode, state, err) ||
        !ParseArgument("options", request.options, request.mode, options, err))
        return 2;
    std::string error;
    std::optional<std::string> formula = FromUtf8(request.formula, request.mode, error);
    if (!formula) {
        err << "informula eval: FORMULA: " << error << "\n";
        return 2;
    }
    auto evaluator = TEvaluadorFormulas::New(options);
    evaluator->Create();
    ConfineFileReads(*evaluator, request.files_root);
    if (!request.state.empty()) evaluator->SetEstadoEjecucion(state);
    const Value result = evaluator->EvaluarFormula(Value(std::move(*formula)), vars);
    if (request.json)
        out << ResultObject(result, evaluator->cLastError, request.mode) << "\n";
    else
        out << ToUtf8(ValueToDisplayText(result), request.mode) << "\n";
    evaluator->End();
    return 0;
}

}  // namespace informula::cli
