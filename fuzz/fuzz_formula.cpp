// Fuzz target: the formula engine on arbitrary formula texts.
//
// The input is first evaluated whole, as one formula, and then line by line against one evaluator, so the
// plan caches and the resolved-variable cache meet texts they have seen before. Some lines are directives
// instead of formulas:
//   "VAR.NAME := formula" (or SUM.)  defines a formula variable in the table, so the fuzzer can build its
//                                    own graphs of variables that refer to each other;
//   "#state"                         moves the report to the next record (a new resolved-variable cache);
//   "#limits STEPS BYTES"            lowers the work limits of the evaluations that follow, so that
//                                    evaluations are cut off at every point of their work.
//
// Each line also goes through the host's own entry points: EvaluarCondicion, CompileFormulaPlan and
// EvaluateFormulaPlan, and, when the plan is a simple accumulator, the per-record condition and value.
// The options carry the detail rows of Sum, AskString answers and the project's paths; the state carries
// neighbouring records and the page lists of PageBy, so the report functions have something to read.
//
// Whatever the text, the engine must answer with a value: no crash, no sanitizer report, no exception, no
// hang, no runaway memory. Beyond that, what the engine promises is checked, and a broken promise traps
// with a message so that the fuzzer keeps the input:
//   - every result is a well-formed value, and every recorded error is a text in brackets;
//   - after each line, cut-offs included, the evaluator still evaluates "1" to 1 (unless its limits are
//     below what that takes);
//   - an evaluation cut off (nesting, repetitions, text size, work) answers "[Expresion no valida: ...]"
//     and records that very text;
//   - a failure of the outermost step is recorded: a library call whose answer is a "[Funcion ...]" text,
//     a name that is in no table. (A result that merely looks like an error is not checked: literals,
//     and pieces of several errors joined by text functions, make bracketed texts that are no error.)
//   - the same formula gives the same result every time in the same table and state: twice on a fresh
//     evaluator, twice on the long-lived one, and through its compiled plan; and EvaluarCondicion calls
//     invalid exactly the values that contain "[". Not compared: inputs that can call the clock (Date(),
//     Now(), Hour()) or read files (LoadFile, hb_MemoRead), and evaluations cut off by the work limits,
//     since the second evaluation finds plans and variables in the caches and does less work.
//
// Every evaluation runs within small work limits and the input within kMaxInputBytes and kMaxLines, so
// that each run takes milliseconds. The replay runner of `make test` also runs each input's main
// evaluation at the engine's default limits, where the reproducers of old faults (texts of many MiB) live.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "informula/engine/evaluador_formulas.h"
#include "informula/values.h"
#include "input_lines.h"

namespace {

using namespace informula;
using Corte = TEvaluadorFormulas::Corte;

// scripts/fuzz reads the cap from this line for -max_len.
constexpr std::size_t kMaxInputBytes = 4096;
// Lines evaluated per input (directives do not count), and of those, how many are also checked on a
// fresh evaluator of their own.
constexpr int kMaxLines = 6;
constexpr int kFreshEvaluatorLines = 1;
// The work one evaluation may do: milliseconds in the instrumented build, far below the engine's defaults.
constexpr std::int64_t kFuzzSteps = 20'000;
constexpr std::int64_t kFuzzBytes = std::int64_t{4} << 20;

[[noreturn]] void Fail(const char* what, std::string_view formula, std::string_view detail) {
    const auto shown = [](std::string_view s) {
        return static_cast<int>(std::min<std::size_t>(s.size(), 2000));
    };
    std::fprintf(stderr, "%s\n  formula: %.*s\n  detail:  %.*s\n", what, shown(formula), formula.data(),
                 shown(detail), detail.data());
    __builtin_trap();
}

// ---- the tables a report hands in ----

// A record of the kinds a report hands in, with texts as Windows-1252 bytes.
HashPtr FixedVariables() {
    return MakeHash({
        {"OMEMQUERY.PRECIO", Value::Dec(120.50, 2)},
        {"OMEMQUERY.CANTIDAD", 3},
        {"OMEMQUERY.NOMBRE",
         "\xD1"
         "and\xFA"},                                // Ñandú
        {"OMEMQUERY.FECHA", Value::Date(2460325)},  // 2024-01-15
        {"OMEMQUERY.ALTA", Value::Timestamp(2460325, 36300250)},
        {"OMEMQUERY.ACTIVO", true},
        {"OMEMQUERY.NULO", Value()},
        {"OMEMQUERY.LISTA", Value(MakeArray({1, "dos", Value::Dec(3.5, 1)}))},
        {"OMEMQUERY.DATOS", Value(MakeHash({{"clave", "valor"}}))},
        {"A", 2},
        {"B", "texto"},
        {"C", Value::Dec(-0.005, 3)},
        {"D", "  12.50 "},
        {"VAR.X", "OMEMQUERY.PRECIO * OMEMQUERY.CANTIDAD + VAR.Y"},
        {"VAR.Y", "IIF(A > 1, Len(B), VAR.Z)"},
        {"VAR.Z", "VAR.X + 1"},  // a cycle through VAR.X and VAR.Y when A <= 1
        {"VAR.SELF", "VAR.SELF + 1"},
        {"VAR.TEXTO", "Upper(Left(OMEMQUERY.NOMBRE, 3)) + ' ' + B"},
        {"VAR.VACIA", ""},
        {"SUM.TOTAL", "OMEMQUERY.CANTIDAD * 2"},
        {"var.minuscula", "A + 1"},  // not a formula variable: the prefix test is case-sensitive
    });
}

struct Limits {
    std::int64_t steps = 0;  // 0: the engine's default
    std::int64_t bytes = 0;
};

Value BuildOptions(bool detect_cycles, Limits limits) {
    auto row = [](std::int64_t cantidad, const char* familia) {
        return Value(
            MakeHash({{"OMEMQUERY.CANTIDAD", cantidad}, {"omemquery.familia", familia}, {"A", cantidad}}));
    };
    HashPtr options = MakeHash({
        {"detectarCircularidad", detect_cycles},
        {"aRegistrosDetalleRuntime",
         Value(MakeArray({row(1, "A"), row(2, "A"), row(5, "B"), Value("no row")}))},
        {"hAskStringValues", Value(MakeHash({{"CLIENTE", "Ana"}, {"desde", Value::Date(2460311)}}))},
        {"cProjectPath", "/srv/informes/"},
        {"cProjectFileName", "ventas.rep"},
    });
    if (limits.steps > 0) options->Set("nLimitePasos", Value(limits.steps));
    if (limits.bytes > 0) options->Set("nLimiteBytes", Value(limits.bytes));
    return Value(options);
}

Value BuildState(std::int64_t index) {
    return Value(MakeHash({
        {"nPaginaActual", 1 + index / 2},
        {"nTotalPaginas", 3},
        {"lTotalPaginasConocido", index % 3 != 0},
        {"nIndiceRegistro", index},
        {"nTotalRegistros", 4},
        {"hRegistroAnterior", Value(MakeHash({{"OMEMQUERY.PRECIO", Value::Dec(99.90, 2)}, {"A", 1}}))},
        {"hRegistroSiguiente", Value(MakeHash({{"OMEMQUERY.PRECIO", 5}, {"VAR.X", "A * 10"}}))},
        {"hPaginacionPorClave",
         Value(MakeHash({{"texto", Value(MakeArray({1, 2, 3}))},
                         {"2", Value(MakeHash({{"aPaginas",
                                                Value(MakeArray({5, "2", Value::Dec(3.7, 1), true}))}}))}}))},
    }));
}

// The engine only reads the options and states it is handed, so the usual ones are built once per process.
Value Options(bool detect_cycles, Limits limits) {
    if (limits.steps != kFuzzSteps || limits.bytes != kFuzzBytes) return BuildOptions(detect_cycles, limits);
    static const Value kUsual[2] = {BuildOptions(false, limits), BuildOptions(true, limits)};
    return kUsual[detect_cycles ? 1 : 0];
}

Value State(std::int64_t index) {
    static const Value kFirst[4] = {BuildState(0), BuildState(1), BuildState(2), BuildState(3)};
    return index < 4 ? kFirst[index] : BuildState(index);
}

// ---- what a value must be ----

bool IsBracketed(std::string_view s) {
    return s.size() >= 2 && s.front() == '[' && s.back() == ']';
}

// A value of a known kind whose containers exist, all the way down (results are trees, not cycles; the
// depth bound only keeps a fault from recursing without end).
bool WellFormed(const Value& v, int depth = 0) {
    if (depth > 1000) return false;
    switch (v.kind()) {
        case Kind::Nil:
        case Kind::Logical:
        case Kind::Number:
        case Kind::Text:
        case Kind::Date:
        case Kind::Timestamp:
            return true;
        case Kind::Array:
            if (!v.ArrayRef()) return false;
            return std::all_of(v.AsArray().items.begin(), v.AsArray().items.end(),
                               [&](const Value& e) { return WellFormed(e, depth + 1); });
        case Kind::Hash:
            if (!v.HashRef()) return false;
            for (const auto& e : v.AsHash())
                if (!WellFormed(e.key, depth + 1) || !WellFormed(e.value, depth + 1)) return false;
            return true;
        case Kind::Object:
            return v.ObjectRef() != nullptr;
    }
    return false;  // no kind at all: a variant left empty by an exception
}

// The very same value: kind, bytes, number representation (places and width included), container
// contents in order. Objects are the same when of the same class.
bool Same(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Nil:
            return true;
        case Kind::Logical:
            return a.AsLogical() == b.AsLogical();
        case Kind::Number: {
            const Number& x = a.AsNumber();
            const Number& y = b.AsNumber();
            const bool same_double = x.d == y.d || (x.d != x.d && y.d != y.d);
            return x.integral == y.integral && x.i == y.i && same_double && x.places == y.places &&
                   x.width == y.width;
        }
        case Kind::Text:
            return a.AsText() == b.AsText();
        case Kind::Date:
        case Kind::Timestamp:
            return a.DayNumber() == b.DayNumber() && a.Millis() == b.Millis();
        case Kind::Array: {
            const auto& x = a.AsArray().items;
            const auto& y = b.AsArray().items;
            return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), Same);
        }
        case Kind::Hash: {
            if (a.AsHash().Len() != b.AsHash().Len()) return false;
            auto j = b.AsHash().begin();
            for (const auto& e : a.AsHash()) {
                if (!Same(e.key, j->key) || !Same(e.value, j->value)) return false;
                ++j;
            }
            return true;
        }
        case Kind::Object:
            return a.ObjectRef()->ClassName() == b.ObjectRef()->ClassName();
    }
    return false;
}

std::string Shown(const Value& v) {
    std::string s(1, v.KindCode());
    s += ' ';
    s += v.IsText() ? v.AsText() : DisplayText(v);
    return s;
}

// ---- one outermost evaluation and its promises ----

struct Outcome {
    Value value;
    std::string error;  // GetLastError() right after
    Corte cut = Corte::Ninguno;

    // Cut off by the work limits, which the caches make depend on what was evaluated before.
    bool CutByWork() const { return cut == Corte::Trabajo || cut == Corte::Memoria; }
};

void CheckOutcome(const Outcome& o, std::string_view formula) {
    if (!WellFormed(o.value)) Fail("the result is not a well-formed value", formula, "");
    if (!o.error.empty() && !IsBracketed(o.error))
        Fail("the recorded error is not a text in brackets", formula, o.error);
    if (o.cut == Corte::Ninguno) return;
    const bool invalid = o.value.IsText() && o.value.AsText().starts_with("[Expresion no valida");
    if (!invalid || !IsBracketed(o.value.AsText()))
        Fail("a cut-off evaluation does not answer the invalid-expression text", formula, Shown(o.value));
    // Only an exhausted allocator may leave the text unrecorded (it has no room for the formula).
    if (o.cut != Corte::Memoria && o.value.AsText() != o.error)
        Fail("a cut-off evaluation does not record its answer", formula, o.value.AsText() + " / " + o.error);
}

// Evaluar clears the last error first, so what is recorded afterwards belongs to this evaluation.
Outcome Evaluate(TEvaluadorFormulas& ev, std::string_view formula, const Value& table) {
    Outcome o;
    o.value = ev.Evaluar(Value(formula), table);
    o.error = ev.GetLastError();
    o.cut = ev.UltimoCorte();
    CheckOutcome(o, formula);
    return o;
}

// Whether the input can reach something outside the engine that changes between two evaluations: the
// clock (Date(), Now(), Hour()) or a file (whose contents, under /proc for one, may change). A call is the
// name followed by "(" after blanks; DateYMD and the like do not count.
bool ReachesOutside(std::string_view input) {
    const std::string upper = UpperCase(input);
    for (std::string_view name : {"DATE", "NOW", "HOUR", "LOADFILE", "MEMOREAD"}) {
        for (std::size_t at = upper.find(name); at != std::string::npos; at = upper.find(name, at + 1)) {
            const std::size_t next = upper.find_first_not_of(" \t\r\n", at + name.size());
            if (next != std::string::npos && upper[next] == '(') return true;
        }
    }
    return false;
}

void CheckSame(const Outcome& first, const Outcome& second, std::string_view formula, const char* what) {
    if (first.CutByWork() || second.CutByWork()) return;
    if (!Same(first.value, second.value))
        Fail(what, formula, Shown(first.value) + "  <>  " + Shown(second.value));
}

// A name that the variable table answers: its exact key, or a key equal to it trimmed and upper-cased.
bool InTable(const Value& table, std::string_view name) {
    if (table.AsHash().Has(name)) return true;
    const std::string wanted = NormalizedText(name);
    for (const auto& e : table.AsHash())
        if (e.key.IsText() && NormalizedText(e.key.AsText()) == wanted) return true;
    return false;
}

// The failures of the outermost step of a compiled formula must be recorded: nothing evaluated after them
// can overwrite the record.
void CheckOuterFailure(const Hash& plan, const Outcome& o, std::string_view formula, const Value& table) {
    if (o.cut != Corte::Ninguno || !o.value.IsText()) return;
    const std::string& text = o.value.AsText();
    const Value* tipo = plan.Find("tipo");
    if (tipo == nullptr || !tipo->IsText()) return;
    if (tipo->AsText() == "function") {
        if (LowerCase(text).starts_with("[funcion ") && IsBracketed(text) && text != o.error)
            Fail("a library failure is not recorded", formula, text + " / " + o.error);
    } else if (tipo->AsText() == "variable") {
        const Value* name = plan.Find("nombre");
        if (name == nullptr || !name->IsText() || InTable(table, name->AsText())) return;
        if (!text.starts_with("[Variable no encontrada: ") &&
            !text.starts_with("[Constante KV.Color no soportada: "))
            Fail("a missing variable does not answer its error text", formula, text);
        if (text != o.error) Fail("a missing variable is not recorded", formula, text + " / " + o.error);
    }
}

void CheckCondition(const HashPtr& result, const Outcome& value, std::string_view formula, bool compare) {
    const Value* visible = result ? result->Find("lVisible") : nullptr;
    const Value* reason = result ? result->Find("cMotivo") : nullptr;
    if (!visible || !visible->IsLogical() || !reason || !reason->IsText())
        Fail("a condition result without lVisible and cMotivo", formula, "");
    const std::string& why = reason->AsText();
    if (why != "" && why != "condicion falsa" && why != "condicion no valida")
        Fail("a condition reason that is none of the three", formula, why);
    if (visible->AsLogical() != why.empty())
        Fail("a condition visible with a reason, or hidden without", formula, why);
    if (!compare) return;
    const bool bracket = value.value.IsText() && value.value.AsText().find('[') != std::string::npos;
    if (bracket != (why == "condicion no valida"))
        Fail("a condition is invalid other than when its value holds \"[\"", formula,
             Shown(value.value) + " / " + why);
}

// ---- one input ----

class Run {
  public:
    Run(std::string_view input, Limits limits)
        : input_(input),
          detect_(input.size() % 2 == 0),
          limits_(limits),
          compare_(!ReachesOutside(input)),
          variables_(FixedVariables()),
          table_(variables_) {}

    void Go() {
        ev_ = TEvaluadorFormulas::New(Options(detect_, limits_));
        ev_->Create();
        ev_->SetEstadoEjecucion(State(record_));

        // A single line is evaluated as a line below.
        if (input_.find('\n') != std::string_view::npos) Evaluate(*ev_, input_, table_);

        int evaluated = 0;
        fuzz::ForEachLine(input_, [&](std::string_view line) {
            if (Directive(line) || evaluated >= kMaxLines) return;
            Line(line, evaluated < kFreshEvaluatorLines);
            ++evaluated;
        });

        ev_->End();
        // An ended evaluator must still answer (with its error texts), not fault. Its caches are gone, so a
        // short piece keeps this cheap.
        Evaluate(*ev_, input_.substr(0, std::min(input_.find('\n'), std::size_t{64})), table_);
    }

  private:
    bool Directive(std::string_view line) {
        const std::size_t define = line.find(":=");
        if ((line.starts_with("VAR.") || line.starts_with("SUM.")) && define != std::string_view::npos) {
            variables_->Set(TrimView(line.substr(0, define)), Value(line.substr(define + 2)));
            ev_->ClearResolvedVariableCache();
            return true;
        }
        if (line == "#state") {
            ev_->SetEstadoEjecucion(State(++record_));
            return true;
        }
        if (line.starts_with("#limits ")) {
            // Lower only: a line must not lift the bounds that keep each run short.
            std::int64_t steps = 0, bytes = 0;
            const char* p = line.data() + 8;
            const char* end = line.data() + line.size();
            p = std::from_chars(p, end, steps).ptr;
            while (p < end && *p == ' ') ++p;
            std::from_chars(p, end, bytes);
            if (steps > 0 && (limits_.steps <= 0 || steps < limits_.steps)) limits_.steps = steps;
            if (bytes > 0 && (limits_.bytes <= 0 || bytes < limits_.bytes)) limits_.bytes = bytes;
            ev_->SetOpciones(Options(detect_, limits_));
            return true;
        }
        return false;
    }

    void Line(std::string_view line, bool fresh) {
        TEvaluadorFormulas& ev = *ev_;
        const Outcome first = Evaluate(ev, line, table_);
        // The same text again: now answered from the caches.
        const Outcome again = Evaluate(ev, line, table_);
        if (compare_) CheckSame(first, again, line, "a formula evaluated twice gives two results");

        const HashPtr condition = ev.EvaluarCondicion(Value(line), table_);
        const bool condition_cut = ev.UltimoCorte() != Corte::Ninguno;
        CheckCondition(condition, first, line, compare_ && !first.CutByWork() && !condition_cut);

        const HashPtr plan = ev.CompileFormulaPlan(Value(line));
        if (plan) {
            CheckOuterFailure(*plan, first, line, table_);
            // EvaluateFormulaPlan leaves the last error alone; cleared here, what it records is its own.
            ev.ResetLastError();
            Outcome planned;
            planned.value = ev.EvaluateFormulaPlan(Value(plan), table_);
            planned.error = ev.GetLastError();
            planned.cut = ev.UltimoCorte();
            CheckOutcome(planned, line);
            if (compare_) CheckSame(first, planned, line, "a formula and its compiled plan give two results");
        }
        const Value accumulator(ev.CompileSimpleAccumulatorPlan(Value(plan)));
        ev.SimpleAccumulatorFalseIsZero(accumulator);
        const bool holds = ev.EvaluateSimpleAccumulatorCondition(accumulator, table_);
        if (!WellFormed(ev.EvaluateSimpleAccumulatorValue(accumulator, holds, table_)))
            Fail("an accumulator value is not a well-formed value", line, "");

        if (fresh) Fresh(line);

        // Whatever the line did, cut-offs included, the evaluator must answer the next formula afresh (or cut
        // it off in its turn, when the limits are below what even "1" takes).
        const Outcome one = Evaluate(ev, "1", table_);
        const bool answered = one.value.IsInt() && one.value.AsNumber().i == 1 && one.error.empty();
        if (one.cut == Corte::Ninguno && !answered)
            Fail("after this line the evaluator no longer evaluates \"1\" to 1", line,
                 Shown(one.value) + " / " + one.error);
    }

    // A new evaluator in the same options, state and table: its first answer must not differ from its second,
    // which comes from the caches the first one filled.
    void Fresh(std::string_view line) {
        std::shared_ptr<TEvaluadorFormulas> fresh = TEvaluadorFormulas::New(Options(detect_, limits_));
        fresh->Create();
        fresh->SetEstadoEjecucion(State(record_));
        const Outcome first = Evaluate(*fresh, line, table_);
        const Outcome second = Evaluate(*fresh, line, table_);
        if (compare_)
            CheckSame(first, second, line,
                      "a formula evaluated twice on a fresh evaluator gives two results");
        fresh->End();
    }

    std::string_view input_;
    bool detect_;  // circularity detection is the host's choice; both settings are worth reaching
    Limits limits_;
    bool compare_;
    HashPtr variables_;
    Value table_;
    std::shared_ptr<TEvaluadorFormulas> ev_;
    std::int64_t record_ = 0;
};

// What the replay did before the work limits existed: the whole input and each line once, at the engine's
// own limits, so that the reproducers of old faults keep meeting the engine's defences at full size.
void RunAtEngineDefaults(std::string_view input) {
    std::shared_ptr<TEvaluadorFormulas> ev =
        TEvaluadorFormulas::New(Options(input.size() % 2 == 0, Limits{}));
    ev->Create();
    HashPtr variables = FixedVariables();
    const Value table(variables);
    Evaluate(*ev, input, table);
    fuzz::ForEachLine(input, [&](std::string_view line) {
        const std::size_t define = line.find(":=");
        if ((line.starts_with("VAR.") || line.starts_with("SUM.")) && define != std::string_view::npos) {
            variables->Set(TrimView(line.substr(0, define)), Value(line.substr(define + 2)));
            ev->ClearResolvedVariableCache();
            return;
        }
        Evaluate(*ev, line, table);
    });
    ev->End();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (informula::fuzz::OverCap(size, kMaxInputBytes)) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (informula::fuzz::kQuickReplay) RunAtEngineDefaults(input);
    Run(input, Limits{kFuzzSteps, kFuzzBytes}).Go();
    return 0;
}
