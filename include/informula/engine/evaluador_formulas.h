// TEvaluadorFormulas: the formula engine of the report generator. Formula text in, value out.
//
// How a host uses it
// ------------------
//   auto ev = TEvaluadorFormulas::New(options);   // New runs Init; options is a hash or nil
//   ev->Create();                                  // makes a function library when none was handed in
//   for each record:
//       ev->SetEstadoEjecucion(state);             // page, record index, neighbouring records ...
//       Value v = ev->EvaluarFormula("IIF(OMEMQUERY.PRECIO > 10, 'caro', 'barato')", record);
//   ev->End();                                     // empties every table and ends the library
//
// A formula is worked on as text: each question (is it one literal, does it split at a top-level .OR.,
// is there a comparison outside quotes and parentheses ...) is answered by a scanner over the text, and
// the order of the questions is the operator precedence. Each distinct text is classified once into a
// formula plan (a small hash: "tipo" plus the part texts) and the plan is reused by reference.
//
// Errors are values. A failure gives a text that starts with "[" and ends with "]" in place of the result,
// and most failures also record it in cLastError. Nothing here throws across the interface; bad input
// (unparsable pieces, missing variables, rejected function arguments, nesting beyond kMaxProfundidad)
// always ends in such a text.
//
// Tables handed in by the host (options, execution state, variable tables) are shared, read and never
// modified; merged tables are always new hashes. The caches belong to the object: the two plan caches live
// as long as it does, the resolved-variable cache lives for one execution state.
//
// One thread at a time: the object holds mutable caches and the last error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "informula/engine/state_keys.h"
#include "informula/values/containers.h"
#include "informula/values/value.h"

namespace informula {

class TFuncFormulas;
namespace funclib {
struct LibraryFunction;
}
struct TEvaluadorFormulasTestPeer;  // the unit tests' door to the private operations

// The sixteen colour constants, "KV.COLOR.ALICEBLUE" => "#f0f8ff" ... "KV.COLOR.YELLOW" => "#ffff00", as a
// new hash in their fixed order.
HashPtr KVCOLORCONSTANTS();

// The value of a quoted literal's body (the text between its quotes): the enclosing quote written twice
// stands for one, then a backslash escapes the next character (n, r and t give line feed, carriage return
// and tab; any other character stands for itself). A backslash as the last character is kept.
std::string KVNEXUNESCAPEFORMULALITERAL(std::string_view cCuerpo, std::string_view cComilla);

class TEvaluadorFormulas final : public Object {
  public:
    // Nesting bound of EvaluarFormula. Every nested part of a formula (a parenthesised operand, a call
    // argument, an IIF branch or condition, a formula variable's own formula) is one more level. Real
    // report formulas stay below a few dozen; 200 leaves room for generated ones while keeping the native
    // stack well inside its limit even in instrumented builds (a few KiB per level there). A formula nested
    // deeper is cut off at the bound: the outermost evaluation then answers "[Expresion no valida: " + its
    // whole text + "]" and records it, whatever the levels in between had produced.
    static constexpr int kMaxProfundidad = 200;

    // The scanners answer with views into the text they were given: a piece is a trimmed stretch of it.
    //
    // One operand of a subtraction or product chain: the operand text, trimmed, and the operator that
    // precedes it ('-', '*' or '/'; 0 for the first operand when the text began with it).
    struct OperandoAritmetico {
        std::string_view cTexto;
        char cOperador = 0;
    };
    // The comparison split of a text: the trimmed texts either side of the leftmost top-level operator.
    struct SeparacionComparacion {
        std::string_view left;
        std::string_view cOperador;
        std::string_view right;
    };

    // ---- data members, all public, in their fixed order ----
    HashPtr hOpciones;               // the host's options, shared, never copied
    HashPtr hConstantes;             // the colour constants, then CRLF, NULL, TRUE, FALSE
    HashPtr hVariablesResolviendo;   // names of the formula variables being resolved right now
    HashPtr hEstadoEjecucion;        // the report position (see EstadoEjecucionPorDefecto)
    HashPtr hFormulaPlanCache;       // exact formula text => formula plan
    HashPtr hExecutablePlanCache;    // formula text => executable plan, or false when it has none
    HashPtr hResolvedVariableCache;  // formula variable name, as resolved => its value
    Value oFuncFormulas;             // the function library (an object value), or nil
    std::string cLastError;          // the last recorded error text; "" when none
    bool lCreated = false;           // true between Create and End

    // ---- lifecycle ----
    // Runs Init with both arguments. Options that are not a hash count as an empty hash; the library may be
    // nil (Create then makes one).
    static std::shared_ptr<TEvaluadorFormulas> New(const Value& hOpcionesHost = Value(),
                                                   const Value& oBiblioteca = Value());
    // Every table fresh, the constants loaded, the default execution state, no last error, not created.
    TEvaluadorFormulas& Init(const Value& hOpcionesHost, const Value& oBiblioteca);
    // Makes (New + Create) a function library when oFuncFormulas is nil; lCreated = true.
    TEvaluadorFormulas& Create();
    // Empties every table, ends the library held (made here or handed in) and drops it. Returns nil.
    Value End();

    std::string_view ClassName() const noexcept override { return "TEVALUADORFORMULAS"; }

    // ---- host settings ----
    // Options that are not a hash count as an empty hash. Clears the resolved-variable cache.
    TEvaluadorFormulas& SetOpciones(const Value& hOpcionesHost);
    // Whatever is given; a value that is no function library works as no library.
    TEvaluadorFormulas& SetFuncFormulas(const Value& oBiblioteca);
    // The state (keys in informula/engine/state_keys.h) is laid over the defaults under its exact keys: a
    // key spelt in another case is one more key beside the default's, and readers find the default first.
    // Clears the resolved-variable cache.
    TEvaluadorFormulas& SetEstadoEjecucion(const Value& hEstado);
    TEvaluadorFormulas& ClearResolvedVariableCache();
    // Adds a function of the host's own to the library held (see TFuncFormulas::DefineFunction): formulas
    // and compiled plans reach it like the library's. Also refuses the engine's own names and IF, IIF and
    // COND ("[Funcion ya definida: <NAME>]"); with no library held (before Create),
    // "[Funcion no implementada: <name>]". Answers nil when added.
    Value DefineFunction(std::string_view cNombre, std::function<Value(std::span<const Value>)> fn);

    // ---- evaluation ----
    // Clears the last error, then EvaluarFormula. The only entry point that clears it.
    Value Evaluar(const Value& formula, const Value& variables = Value());
    // ValorATexto of the value: what a report prints (logicals as "true"/"false").
    std::string EvaluarTexto(const Value& formula, const Value& variables = Value());
    std::string ResolverTexto(const Value& formula, const Value& variables = Value());
    // The formula (any value; non-texts are first turned into text by ValorAString) against a variable
    // table (anything but a hash counts as an empty table). The empty formula gives "".
    Value EvaluarFormula(const Value& formula, const Value& variables = Value());

    // ---- limits ----
    // Every outermost evaluation (Evaluar, EvaluarFormula and the other entry points called by the host)
    // may do a bounded amount of work: evaluation steps (one per part of a formula evaluated, the option
    // kOpcionLimitePasos) and bytes of text touched (kOpcionLimiteBytes): the formula's text, what each
    // part answers, and what joins and function calls read and write (Maquinaria::CargarTexto). The
    // defaults allow about a second of work on this engine, far beyond any report formula. Past either
    // limit the evaluation answers "[Expresion no valida: " + formula + "]" and UltimoCorte() says why. The
    // caches of plans live within kOpcionLimiteCaches bytes (estimated): past it they are emptied before
    // the next outermost evaluation, and the plans are simply rebuilt. The three options are read when the
    // options are set (New, Init, SetOpciones); a value that is no positive whole number keeps the default.
    static constexpr std::int64_t kLimitePasos = 2'000'000;
    static constexpr std::int64_t kLimiteBytes = std::int64_t{384} << 20;
    static constexpr std::int64_t kLimiteCaches = std::int64_t{64} << 20;
    // What one evaluation adds to memory (the plans of its parts, their keys in the caches, the nodes of
    // their trees, estimated as they are made) stays in proportion to its formula: at most kMemoriaPorByte
    // bytes per byte of the outermost formula and of the formula variables it evaluates, and never less
    // than kPisoMemoria. A formula whose plans
    // would take more (long chains that nest a level per operator, copying what remains at each level)
    // is cut off with Corte::Memoria before they are made.
    static constexpr std::int64_t kMemoriaPorByte = 32;
    static constexpr std::int64_t kPisoMemoria = std::int64_t{32} << 20;
    // Why an evaluation was cut off as a whole.
    enum class Corte : std::uint8_t {
        Ninguno,       // not cut off
        Profundidad,   // nested deeper than kMaxProfundidad
        Repeticiones,  // repeated evaluations (Sum, GroupChanged, LastPageBy nested) past their allowance
        Texto,         // a text, or the texts held for one call, past the engine's text limits
        Memoria,       // the allocator ran out of memory, or the evaluation's plans past their allowance
        Trabajo,       // past nLimitePasos or nLimiteBytes
    };
    // The cause of the last cut-off answer; Ninguno after an evaluation that was not cut off.
    Corte UltimoCorte() const noexcept;
    // The cause as hosts show it ("depth", "steps", "bytes", "memory"); "" for Ninguno.
    static constexpr std::string_view NombreCorte(Corte corte) noexcept {
        switch (corte) {
            case Corte::Ninguno:
                return {};
            case Corte::Profundidad:
                return "depth";
            case Corte::Repeticiones:
            case Corte::Trabajo:
                return "steps";
            case Corte::Texto:
                return "bytes";
            case Corte::Memoria:
                return "memory";
        }
        return {};
    }

    // ---- error convention ----
    // Whether cLastError holds a non-blank text; both arguments are ignored.
    bool EsResultadoError(const Value& xValor = Value(), const Value& xOtro = Value()) const;
    std::string GetLastError() const;
    // Clears cLastError and returns "".
    std::string ResetLastError();

    // ---- compiled formula plans ----
    // Trimmed, parenthesis-stripped text => a cached tree of plan nodes ({"tipo" => "value", "variable",
    // "comparison", "not", "and", "or", "sum", "if", "engine_function" or "function", ...}, named in
    // informula/engine/plan_keys.h); nullptr when the text has no compiled form (a subtraction or product
    // chain, an atom that is no name, a part in parentheses, IF/IIF/COND without three arguments, nesting
    // past kMaxProfundidad). EvaluarFormula tries this first, so a formula that compiles gets the plan's
    // truth rule: a logical is itself, a truth word decides, anything else holds when not empty (an error
    // text holds, the empty text does not).
    // The plan is the evaluator's own and is read, not edited: it runs from a native copy made when it was
    // compiled, so an edit would not be seen. A host that wants another plan builds a hash of its own.
    HashPtr CompileFormulaPlan(const Value& formula);
    // The plan against a variable table, as the outermost evaluation; nil when the plan is not a hash.
    Value EvaluateFormulaPlan(const Value& plan, const Value& variables);

    // ---- simple accumulator plans ----
    // For a compiled IIF whose condition is comparisons joined by .AND. over fields (names with a dot, not
    // VAR. or SUM.) and constants, and whose branches are a field or a constant: {conditions, operand if
    // true, operand if false}, to run per record with table reads and comparisons only. nullptr otherwise.
    ArrayPtr CompileSimpleAccumulatorPlan(const Value& plan);
    // Whether records that fail the condition contribute the number zero.
    bool SimpleAccumulatorFalseIsZero(const Value& plan);
    bool EvaluateSimpleAccumulatorCondition(const Value& plan, const Value& variables);
    Value EvaluateSimpleAccumulatorValue(const Value& plan, bool lCumple, const Value& variables);

    // ---- conditions ----
    // Whether the condition (any value, taken as text) holds: the empty condition holds, a truth word
    // decides by itself, anything else is evaluated; a value whose text form contains "[" is invalid.
    bool CumpleCondicion(const Value& condicion, const Value& variables = Value());
    // The same as the hash {"lVisible" => holds, "cMotivo" => "", "condicion falsa" or "condicion no
    // valida"}.
    HashPtr EvaluarCondicion(const Value& condicion, const Value& variables = Value());

    // ---- row-local expressions ----
    // The fields an expression reads, when it reads nothing but the record it is evaluated against: its
    // value is then the same for the same record whatever the report position, the options or the moment,
    // and a total of it over a report's rows (what Sum recomputes at every record) can be carried from row
    // to row. The expression is followed as EvaluarFormula takes it, through the planner's plans: it is
    // row-local when every part is a literal, a number, a truth word, a constant or a field name, joined by
    // .OR., .AND., NOT, a comparison, +, -, * or / (parentheses and signed numbers included), or handed to
    // IF, IIF or COND with three arguments or to a library function whose value depends on its arguments
    // alone. Not row-local (nullopt): a formula variable (a VAR. or SUM. name in any case, an @ reference),
    // the engine's report functions (Page, Sum, Previous, RecNo ...), a function the host defined, a library
    // function that reads the clock or files (Date, Now, Hour, LoadFile, hb_MemoRead), a part the engine
    // cannot read as any of these (a text that is no name: «-PRECIO» is no negation here, an IIF without
    // three arguments), and nesting that comes within a few levels of kMaxProfundidad, which a formula
    // around the expression would push past the bound.
    // The names come as the parts write them, once each, in the order they are met; a name a negation
    // leaves blanks before («NOT  a» leaves « a») comes with them too, the spelling the compiled plans look
    // up first. The work is bounded (a text whose parts would take too long to follow is not row-local);
    // nothing throws.
    std::optional<std::vector<std::string>> CamposDeRegistro(std::string_view cExpresion) const;

    ~TEvaluadorFormulas() override;
    // Made only by New; an evaluator's caches and counters are its own.
    TEvaluadorFormulas(const TEvaluadorFormulas&) = delete;
    TEvaluadorFormulas& operator=(const TEvaluadorFormulas&) = delete;
    TEvaluadorFormulas(TEvaluadorFormulas&&) = delete;
    TEvaluadorFormulas& operator=(TEvaluadorFormulas&&) = delete;

    // Whether formulas read `cNombre` as something else before any variable of that name: a number (2024),
    // a truth word (T, SI, NO...) or a constant (NULL, CRLF, the colours). A record field so named cannot be
    // read by its name.
    bool NombreLeidoAntesQueVariable(std::string_view cNombre) const;

  private:
    // The counters, cut-off state and native plans behind the operations below (src/engine/maquinaria.h).
    struct Maquinaria;
    TEvaluadorFormulas();
    friend struct TEvaluadorFormulasTestPeer;

    // What a condition came to, before it is packed into the public hash form (src/engine/conditions.h).
    struct ResultadoCondicion;
    // The walk behind CamposDeRegistro (src/engine/row_fields.cpp).
    struct LectorCampos;

    // ---- private operations, in their fixed order ----
    // The formula plan of an exact text, made once and cached (hFormulaPlanCache).
    HashPtr PlanFormula(std::string_view cTexto);
    HashPtr BuildExecutablePlan(std::string_view cTexto);
    Value EvaluateFormulaPlanInternal(const Value& nodo, const Value& variables);
    ArrayPtr BuildSimpleAccumulatorConditions(const Value& nodo);
    ArrayPtr BuildSimpleAccumulatorOperand(const Value& nodo);
    Value EvaluateSimpleAccumulatorOperand(const Value& operando, const Value& variables);
    bool FormulaPlanTruthy(const Value& xValor);
    // A formula variable's value: raw unchanged unless the name starts with exactly "VAR." or "SUM." and
    // raw is a text, which is then evaluated once per execution state, with a guard against self-reference.
    Value ResolveVariableValue(std::string_view cNombre, const Value& raw, const Value& variables);
    Value ResolverIf(std::string_view cFormula, const Value& aArgumentos, const Value& variables);
    Value ResolverIIf(std::string_view cFormula, const Value& aArgumentos, const Value& variables);
    static std::vector<std::string_view> SepararArgumentos(std::string_view cTexto);
    static std::vector<std::string_view> SepararPorSuma(std::string_view cTexto);
    static std::vector<OperandoAritmetico> SepararPorResta(std::string_view cTexto);
    static std::vector<OperandoAritmetico> SepararPorOperadoresAritmeticos(std::string_view cTexto,
                                                                           std::string_view cOperadores,
                                                                           bool lSigno);
    // aOperandos: the "partes" of an "aritmetica" plan, pairs {operand text, operator or nil}.
    Value EvaluarOperacionAritmetica(const Value& aOperandos, const Value& variables);
    static std::vector<std::string_view> SepararPorOperadorLogico(std::string_view cTexto,
                                                                  std::string_view cClave);
    static std::vector<std::string_view> SepararTopLevel(std::string_view cTexto,
                                                         std::string_view cSeparadores);
    // The atom resolver: literal, number, truth word, constant, variable, at-sign reference.
    Value ResolverArgumentoFuncion(std::string_view cTexto, const Value& variables);
    Value ValorVariable(std::string_view cNombre, const Value& variables);
    static std::optional<SeparacionComparacion> SepararComparacion(std::string_view cTexto);
    static bool CompararValores(const Value& izquierdo, std::string_view cOperador, const Value& derecho);
    // true, false, or nothing when the text is no truth word.
    static std::optional<bool> ValorBooleanoCondicion(std::string_view cTexto);
    static bool EsFuncionInternaMotor(std::string_view cNombre);
    Value ResolverFuncionInternaMotor(std::string_view cNombre, const Value& aArgumentos,
                                      const Value& variables);
    // ---- report functions: the position, neighbours, pages, prompts and project of the report ----
    std::string AskString(const Value& aArgumentos, const Value& variables);
    std::string ProjectPath(const Value& aArgumentos, const Value& variables);
    Value Sum(const Value& cExpresion, const Value& variables);
    std::int64_t PageBy(const Value& cExpresion, const Value& variables);
    std::int64_t TotalPagesBy(const Value& cExpresion, const Value& variables);
    std::string ResolverClavePaginacion(const Value& cExpresion, const Value& variables);
    const std::vector<std::int64_t>& PaginasPorClave(std::string_view cClave);
    Value EvaluarExpresionRegistroRelativo(const Value& cExpresion, const Value& variables,
                                           const Value& hRegistro);
    bool GroupChanged(const Value& cExpresion, const Value& variables, std::int64_t nIndice);
    // ---- the fixed order goes on ----
    static bool EsLlamadaFuncion(std::string_view cTexto);
    static std::string NormalizarNombreFuncion(std::string_view cNombre);
    static HashPtr EstadoEjecucionPorDefecto();
    // The text without the parentheses that enclose all of it (a view into the argument).
    static std::string_view QuitarParentesisExternos(std::string_view cTexto);
    static bool ParentesisExternosEnvuelvenTodo(std::string_view cTexto);
    static std::string ValorATexto(const Value& xValor);
    bool EsConstante(std::string_view cNombre) const;
    Value ValorConstante(std::string_view cNombre) const;
    const Value* BuscarConstante(std::string_view cNombre) const;
    Value VariableNoEncontrada(std::string_view cNombre);
    static std::string ValorAString(const Value& xValor);
    static bool EsNumerico(const Value& xValor) noexcept;
    static Value ArgAt(const Value& aArray, std::int64_t nPos, const Value& xDefecto);
    // Exact key first, then the first text key whose normal form (trimmed, upper-cased) equals the key's.
    static bool HashHasKey(const Value& hTabla, const Value& xClave);
    static Value HashGet(const Value& hTabla, const Value& xClave, const Value& xDefecto);
    static HashPtr HashMerge(const Value& hPrimero, const Value& hSegundo);
    // The case-insensitive merge in which the extra table wins (MergeVariableTables).
    static HashPtr HashMergeVariables(const Value& hBase, const Value& hExtra);
    static bool StartsWith(std::string_view cTexto, std::string_view cPrefijo) noexcept;
    static bool EndsWith(std::string_view cTexto, std::string_view cSufijo) noexcept;
    static bool EsLiteralTextoCompleto(std::string_view cTexto);
    static bool IsIdentifier(std::string_view cTexto);
    // Records ValorAString(xValor) as the last error and returns it.
    Value ErrorValue(const Value& xValor);

    // ---- implementation helpers ----
    // The classification PlanFormula caches.
    // With `memoria`, the parts of a long chain are counted against the evaluation's memory allowance first.
    static HashPtr ClasificarFormula(std::string_view cTexto, Maquinaria* memoria = nullptr);
    // The library held in oFuncFormulas, or nullptr when it holds none.
    TFuncFormulas* Biblioteca() const noexcept;
    // The plan-kind dispatch of EvaluarFormula, for a text already trimmed and stripped.
    Value InterpretarPlan(std::string_view cTexto, const Hash& plan, const Value& variables);
    // A "funcion" plan: IF/IIF/COND, the engine's own functions, then the library.
    Value EvaluarLlamadaFuncion(std::string_view cTexto, const Hash& plan, const Value& variables);
    // The library's answer to a call with evaluated arguments, its failure texts recorded as errors. The
    // row is the function `cNombre` names, looked up once by the caller (nullptr: no such function).
    Value LlamarBiblioteca(const funclib::LibraryFunction* fila, std::string_view cNombre,
                           std::span<const Value> valores);
    // EvaluarCondicion without building the result hash.
    ResultadoCondicion EvaluarCondicionInterna(const Value& condicion, const Value& variables);

    // ---- arithmetic, one definition for the interpreter and the compiled walker (arithmetic.cpp) ----
    // One step of a subtraction or product chain: acumulado becomes acumulado op v. False when the step
    // fails; acumulado then holds the recorded error text, which names cOperando.
    bool PasoAritmetico(Value& acumulado, char cOperador, const Value& v, const Value& cOperando);
    // The value a finished chain answers: a whole number loses its places.
    static Value CierreAritmetico(Value acumulado);
    // The numeric sum of parts that are all numbers, each through its text form.
    static Number SumaDeNumeros(std::span<const Value* const> partes);
    // Counts a sum part's text towards the limit of what a sum may hold; false (cut off) past it.
    bool ContarTextoDeSuma(std::size_t& nTexto, const Value& parte);
    // The interpreter's sum of evaluated parts: their numeric sum, or the join of their display texts.
    Value UnirPartesDeSuma(std::span<const Value* const> partes);

    // ---- compiled plans: the native form beside the plan hashes (src/engine/compiled_plan.h) ----
    // Each plan this object compiles keeps a native copy of its tree (operators decoded, variable names
    // hashed once, children by position) that evaluation walks instead of the hashes; accumulator plans
    // keep one as well. The plan hashes stay what hosts see.
    struct PlanCompilado;
    struct AcumuladorCompilado;
    struct RegistroCompilado;
    struct FormulaReciente;
    const PlanCompilado* PlanNativo(std::string_view cTexto);
    RegistroCompilado& Registro();
    // Empties the plan caches, the executable plans and the resolved variables, releasing their memory
    // before anything new is allocated. Safe only between outermost evaluations.
    void LiberarCaches() noexcept;
    const AcumuladorCompilado* AcumuladorDe(const Array& plan);
    // The entry of hExecutablePlanCache for a text already trimmed and stripped, compiled on first sight:
    // a plan hash, or the false marker. The pointer is good until the cache changes.
    const Value* EntradaPlanEjecutable(std::string_view cClave);
    // The same for a key whose hash code the caller holds, with its bookmark in the cache (updated).
    const Value* EntradaPlanEjecutable(std::string_view cClave, std::uint64_t nCodigo, Hash::Bookmark& marca);
    // One level of evaluation, bounded by kMaxProfundidad: the compiled plan `pPlan` when given, else the
    // text's compiled plan when it has one, else the interpreter. The outermost level turns a nesting cut-off
    // into "[Expresion no valida: " + cTexto + "]". `reciente`: the outermost formula's memo, when it has
    // one.
    Value EvaluarAcotado(std::string_view cTexto, const Value& variables, const Value* pPlan,
                         FormulaReciente* reciente = nullptr);
    void LeerLimites();
    // true when it emptied the caches (and with them the compiled registry).
    bool EmpezarEvaluacionExterior() noexcept;

    std::unique_ptr<Maquinaria> m_;
};

}  // namespace informula
