/*
 * Answers JSON Lines requests against one long-lived formula evaluator. Run reads bounded lines
 * and skips blank ones; Handle turns exceptions into error answers; HandleRequest parses typed
 * JSON and requires an object; Dispatch routes on "op" to evaluator or function-library calls.
 * Restart replaces the evaluator, ending the old one and reapplying the file root, and options are
 * stored in options_ before the evaluator receives them. Answers are JSON text assembled by hand
 * through ResultObject and ErrorObject.
 */
#include "session.h"

#include <exception>
#include <new>

#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/func_formulas.h"
#include "informula/values.h"
#include "informula/values/value_rules.h"
#include "typed_json.h"

namespace informula::cli {

namespace {

// Past this, a last error is cut with a marker in answers (the evaluator keeps the whole text): one huge
// error would otherwise make every later answer as large.
constexpr std::size_t kMaxAnsweredError = std::size_t{64} << 10;

}  // namespace

std::string ResultObject(const Value& result, const TEvaluadorFormulas& evaluator, TextMode mode,
                         bool evaluated) {
    // Strings go through AppendJsonString for the text mode, and the value through WriteTypedJson.
    std::string out = "{\"kind\":\"";
    out += result.KindCode();
    out += "\",\"text\":";
    AppendJsonString(out, ValueToText(result), mode);
    out += ",\"display\":";
    AppendJsonString(out, ValueToDisplayText(result), mode);
    out += ",\"value\":" + WriteTypedJson(result, mode) + ",\"lastError\":";
    const std::string& last_error = evaluator.cLastError;
    // E.g. a 70000-byte error answers its first 65536 bytes followed by " [... 4464 more bytes]".
    if (last_error.size() <= kMaxAnsweredError) {
        AppendJsonString(out, last_error, mode);
    } else {
        AppendJsonString(out,
                         last_error.substr(0, kMaxAnsweredError) + " [... " +
                             std::to_string(last_error.size() - kMaxAnsweredError) + " more bytes]",
                         mode);
    }
    // The "cut" field appears only for evaluations with a named cut; Call and Barcode pass false,
    // so their answers never carry it.
    if (const std::string_view cut =
            evaluated ? TEvaluadorFormulas::NombreCorte(evaluator.UltimoCorte()) : std::string_view();
        !cut.empty()) {
        out += ",\"cut\":\"";
        out += cut;
        out += '"';
    }
    out += '}';
    return out;
}

std::string ErrorObject(std::string_view message, TextMode mode) {
    std::string out = "{\"error\":";
    AppendJsonString(out, message, mode);
    out += '}';
    return out;
}

namespace {

// A missing key yields a reference to one shared nil, so callers test IsNil; only requests that
// HandleRequest found to be hashes reach here.
const Value& Field(const Value& request, std::string_view key) {
    static const Value kNil;
    const Value* v = request.AsHash().Find(key);
    return v ? *v : kNil;
}

const char kOk[] = "{\"ok\":true}";

}  // namespace

// The evaluator is created here with nil options, so a request finds one from the start.
Session::Session(TextMode mode, std::string files_root) : mode_(mode), files_root_(std::move(files_root)) {
    Restart(Value());
}

void ConfineFileReads(TEvaluadorFormulas& evaluator, const std::string& root) {
    // An empty root, or an evaluator without a function library, leaves file reads unconfined.
    if (root.empty()) return;
    if (std::shared_ptr<TFuncFormulas> library = TFuncFormulas::FromValue(evaluator.oFuncFormulas))
        library->SetFilesRoot(root);
}

Session::~Session() {
    if (evaluator_) evaluator_->End();
}

void Session::Restart(const Value& options) {
    // The old evaluator is ended before options_ is replaced, and options_ is set before New,
    // since the evaluator holds the options by reference.
    if (evaluator_) evaluator_->End();
    options_ = options;
    evaluator_ = TEvaluadorFormulas::New(options_);
    evaluator_->Create();
    // Each fresh evaluator gets the root again; without this a "new" request would lift the
    // confinement.
    ConfineFileReads(*evaluator_, files_root_);
}

std::string Session::Handle(std::string_view line) {
    // A request that exhausts memory outside an evaluation (reading its JSON, writing its answer) is answered
    // as an error, and the session goes on with the next one.
    try {
        return HandleRequest(line);
    } catch (const std::bad_alloc&) {
        return ErrorObject("out of memory while answering this request", mode_);
    } catch (const std::exception& e) {
        return ErrorObject(std::string("cannot answer this request: ") + e.what(), mode_);
    }
}

std::string Session::HandleRequest(std::string_view line) {
    std::string error;
    std::optional<Value> request = ParseTypedJson(line, mode_, error);
    if (!request) return ErrorObject(error, mode_);
    // Valid JSON that is not an object, such as [1] or 3, is refused before dispatch.
    if (!request->IsHash()) return ErrorObject("a request must be a JSON object", mode_);
    return Dispatch(*request);
}

std::string Session::Dispatch(const Value& request) {
    const Value& op_value = Field(request, "op");
    // A missing "op" means "eval"; any other non-text op is refused rather than coerced.
    if (!op_value.IsNil() && !op_value.IsText()) return ErrorObject("\"op\" must be a string", mode_);
    const std::string op = op_value.IsNil() ? "eval" : op_value.AsText();

    if (op == "eval" || op == "evaluar" || op == "text" || op == "condition") return Evaluation(op, request);
    if (op == "state") {
        // The answer echoes the evaluator's whole state after the merge, not just the fields sent.
        evaluator_->SetEstadoEjecucion(Field(request, "state"));
        return "{\"ok\":true,\"state\":" + WriteTypedJson(Value(evaluator_->hEstadoEjecucion), mode_) + "}";
    }
    if (op == "options") {
        // Stored first: the evaluator keeps a reference to this value.
        options_ = Field(request, "options");
        evaluator_->SetOpciones(options_);
        return kOk;
    }
    if (op == "clearCache") {
        evaluator_->ClearResolvedVariableCache();
        return kOk;
    }
    if (op == "resetError") {
        evaluator_->ResetLastError();
        return kOk;
    }
    if (op == "new") {
        Restart(Field(request, "options"));
        return kOk;
    }
    if (op == "end") {
        // The evaluator object is kept after End; Call and Barcode then answer an error if no
        // function library remains.
        evaluator_->End();
        return kOk;
    }
    if (op == "call") return Call(request);
    if (op == "accumulator") return Accumulator(request);
    if (op == "barcode") return Barcode(request);
    return ErrorObject("unknown op \"" + op + "\"", mode_);
}

std::string Session::Evaluation(const std::string& op, const Value& request) {
    const Value& vars = Field(request, "vars");
    if (op == "condition") {
        // Conditions answer the evaluator's result hash as typed JSON, not a result object.
        HashPtr result = evaluator_->EvaluarCondicion(Field(request, "condition"), vars);
        return WriteTypedJson(Value(result), mode_);
    }
    const Value& formula = Field(request, "formula");
    Value result;
    if (op == "eval")
        result = evaluator_->EvaluarFormula(formula, vars);
    else if (op == "evaluar")
        result = evaluator_->Evaluar(formula, vars);
    else
        result = Value(evaluator_->EvaluarTexto(formula, vars));
    return ResultObject(result, *evaluator_, mode_);
}

std::string Session::Call(const Value& request) {
    const Value& name = Field(request, "name");
    const Value& args = Field(request, "args");
    if (!name.IsText()) return ErrorObject("\"name\" must be a string", mode_);
    if (!args.IsNil() && !args.IsArray()) return ErrorObject("\"args\" must be an array", mode_);
    std::shared_ptr<TFuncFormulas> library = TFuncFormulas::FromValue(evaluator_->oFuncFormulas);
    if (!library) return ErrorObject("the evaluator has no function library (ended?)", mode_);
    // A missing "args" calls the function with an empty array.
    const Value result = library->Ejecutar(name, args.IsNil() ? Value::NewArray() : args);
    return ResultObject(result, *evaluator_, mode_, false);
}

std::string Session::Accumulator(const Value& request) {
    const Value& records = Field(request, "records");
    if (!records.IsNil() && !records.IsArray()) return ErrorObject("\"records\" must be an array", mode_);
    // The formula is compiled to a plan and then to a simple accumulator plan; "simple" reports
    // whether that second step gave a non-nil plan.
    const Value plan(evaluator_->CompileFormulaPlan(Field(request, "formula")));
    const Value accumulator(evaluator_->CompileSimpleAccumulatorPlan(plan));
    std::string out = "{\"simple\":";
    out += accumulator.IsNil() ? "false" : "true";
    out += ",\"falseIsZero\":";
    out += evaluator_->SimpleAccumulatorFalseIsZero(accumulator) ? "true" : "false";
    out += ",\"results\":[";
    // Records are evaluated even when the plan is not simple; a missing "records" gives an empty
    // results array.
    if (records.IsArray()) {
        bool first = true;
        for (const Value& record : records.AsArray().items) {
            // The condition is evaluated first and its outcome is passed into the value evaluation
            // of the same record.
            const bool holds = evaluator_->EvaluateSimpleAccumulatorCondition(accumulator, record);
            const Value value = evaluator_->EvaluateSimpleAccumulatorValue(accumulator, holds, record);
            out += first ? "" : ",";
            first = false;
            out += std::string("{\"condition\":") + (holds ? "true" : "false") +
                   ",\"value\":" + WriteTypedJson(value, mode_) + "}";
        }
    }
    out += "]}";
    return out;
}

std::string Session::Barcode(const Value& request) {
    std::shared_ptr<TFuncFormulas> library = TFuncFormulas::FromValue(evaluator_->oFuncFormulas);
    if (!library) return ErrorObject("the evaluator has no function library (ended?)", mode_);
    const Value record =
        library->Barcode(Field(request, "value"), Field(request, "type"), Field(request, "options"));
    return ResultObject(record, *evaluator_, mode_, false);
}

bool Session::Run(std::istream& in, std::ostream& out, std::size_t max_line) {
    std::string line;
    std::string answer;
    for (LineRead read; (read = ReadBoundedLine(in, max_line, line)) != LineRead::kEnd;) {
        // An overlong line is answered without being handled, and the loop goes on with the next
        // line.
        if (read == LineRead::kTooLong) {
            answer = ErrorObject("request line longer than " + std::to_string(max_line) + " bytes", mode_);
        } else if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;  // blank lines ask nothing
        } else {
            answer = Handle(line);
        }
        answer += '\n';
        // An answer that cannot be written is lost: the session stops rather than answer into nothing.
        if (!out.write(answer.data(), static_cast<std::streamsize>(answer.size()))) return false;
    }
    // Success also depends on the final flush, so buffered output that cannot be written still
    // reports failure.
    return static_cast<bool>(out.flush());
}

}  // namespace informula::cli
