#include "eval_command.h"

#include "bounded_input.h"
#include "informula/barcode/record_keys.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/value_rules.h"
#include "session.h"
#include "typed_json.h"

namespace informula::cli {

bool LoadJsonArgument(const std::string& argument, std::string& json, std::string& error) {
    if (argument.empty() || argument[0] != '@') {
        json = argument;
        return true;
    }
    // The path is opened as given: naming a file to read is what the option is for. Only a regular file of
    // bounded size is read, so /dev/zero or a FIFO cannot hold the tool.
    return ReadRegularFile(argument.substr(1), kMaxInputBytes, json, error);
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

// An error record: a hash that holds an error, as a barcode that cannot be made answers.
bool IsErrorRecord(const Value& v) {
    return v.IsHash() && v.AsHash().Find(barcode_record::kError) != nullptr;
}

}  // namespace

int RunEval(const EvalRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
    Value vars, state, options;
    if (!ParseArgument("vars", request.vars, request.mode, vars, err) ||
        !ParseArgument("state", request.state, request.mode, state, err) ||
        !ParseArgument("options", request.options, request.mode, options, err))
        return 2;
    std::string error;
    std::string written = request.formula;
    if (written == "-") {
        if (!ReadBoundedStream(in, kMaxInputBytes, "standard input", written, error)) {
            err << "informula eval: FORMULA: " << error << "\n";
            return 2;
        }
        while (!written.empty() && (written.back() == '\n' || written.back() == '\r')) written.pop_back();
    }
    std::optional<std::string> formula = FromUtf8(written, request.mode, error);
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
        out << ResultObject(result, *evaluator, request.mode) << "\n";
    else if (result.IsHash() || result.IsArray())
        out << WriteTypedJson(result, request.mode) << "\n";
    else
        out << ToUtf8(ValueToDisplayText(result), request.mode) << "\n";
    const bool failed = !evaluator->cLastError.empty() || IsErrorRecord(result);
    evaluator->End();
    if (!out.flush()) {
        err << "informula eval: cannot write the result\n";
        return 1;
    }
    return request.strict && failed ? 1 : 0;
}

}  // namespace informula::cli
