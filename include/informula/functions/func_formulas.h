// TFuncFormulas: the library of named functions that formulas call, behind one dispatcher.
//
// How the evaluator uses it
// -------------------------
//   auto lib = TFuncFormulas::New();   // New runs Init (fills the registry of 42 names)
//   lib->Create();                     // lCreated = true
//   Value oFuncFormulas = Value(ObjectPtr(lib));          // held as an object value
//   ...
//   // For every call that is not an engine function nor IF/IIF/COND, with the arguments already
//   // evaluated (an empty argument text as "" and not as nil):
//   std::vector<Value> args = ...;
//   Value r = lib->Ejecutar(name, args);                  // span overload: no array is built
//   //   or lib->Ejecutar(Value(name), Value(arrayPtr))   // the formal form; a non-array counts as empty
//   // r is any kind. A failure is a text starting "[Funcion " and ending "]", e.g.
//   // "[Funcion Left no valida]" or "[Funcion no implementada: Foo]"; the evaluator turns those into
//   // engine errors.
//   //
//   // Date minus date (when the operands are not both numeric):
//   Value days = lib->DateDifference(a, b);               // integral days a - b, or nil when either
//   //                                                    // value reads as no date
//   ...
//   lib->End();                        // clears the registry and the picture cache, lCreated = false
//
// Given an object value, TFuncFormulas::FromValue gives the library back (nullptr when the value holds
// something else).
//
// The name handed to Ejecutar is matched trimmed and upper-cased, exactly; Ejecutar knows no aliases
// (MID, ATRIM, FSTR, DATE$ are the evaluator's to map). Ejecutar never consults hFunciones: the registry is
// a listing, and emptying it disables nothing. DateDifference is not reachable by name.
//
// Nothing here throws across the interface and nothing keeps state between calls except the Transform
// picture cache; every function works before Create and after End as well. One thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "informula/values/containers.h"
#include "informula/values/value.h"
#include "informula/values/value_rules.h"

namespace informula {

namespace funclib {
struct RootDirectory;    // the folder file reads are confined to, held open (src/functions/beneath_open.h)
struct LibraryFunction;  // one function of the library's table, known outside it only by address
}  // namespace funclib

struct TFuncFormulasTestPeer;  // the unit tests' door to the private helpers

class TFuncFormulas final : public Object {
  public:
    // ---- data members, all public ----
    HashPtr hFunciones;           // registry: upper-case function name -> method name, 42 pairs in order
    HashPtr hTransformPlanCache;  // parsed Transform pictures, keyed by the trimmed picture text
    bool lCreated = false;        // true between Create and End

    // ---- lifecycle ----
    // Runs Init and returns the object. Use this, not the constructor: the object lives in a shared_ptr
    // because the evaluator holds it as an object value.
    static std::shared_ptr<TFuncFormulas> New();
    // Fills the registry, empties the picture cache, lCreated = false. Returns the object.
    TFuncFormulas& Init();
    // lCreated = true. Returns the object.
    TFuncFormulas& Create();
    // Empties the registry and the picture cache, lCreated = false. Returns nil.
    Value End();

    // The library held by an object value, or nullptr.
    static std::shared_ptr<TFuncFormulas> FromValue(const Value& v) noexcept;

    std::string_view ClassName() const noexcept override { return "TFUNCFORMULAS"; }

    // ---- dispatcher ----
    // Runs the named function. cNombre goes through ValorAString, so any value is accepted as a name;
    // aArgs that is not an array counts as no arguments.
    Value Ejecutar(const Value& cNombre, const Value& aArgs);
    // The same without building an array: the arguments in order.
    Value Ejecutar(std::string_view cNombre, std::span<const Value> aArgs);

    // ---- calling a function found once ----
    // Every call reaches the functions through Ejecutar. A caller that calls one function many times (the
    // evaluator's compiled formulas) finds it once by its key, trimmed and upper-cased, and passes what it
    // found: nullptr when none of the library's functions has that key (a host function may: Ejecutar then
    // goes by the name).
    static const funclib::LibraryFunction* BuscarFuncion(std::string_view cClave) noexcept;
    // Runs `funcion` (found by BuscarFuncion) with the arguments in order; a nullptr runs cNombre as the
    // Ejecutar above does.
    Value Ejecutar(const funclib::LibraryFunction* funcion, std::string_view cNombre,
                   std::span<const Value> aArgs);
    // Whether what `funcion` answers depends on more than its arguments: the clock or a file.
    static bool LeeFuera(const funclib::LibraryFunction* funcion) noexcept;
    // The function a historical name stands for (MID is SUBSTR; DATE$ is DTOC, while DATE stays DATE), or
    // "" when cClave is none: cClave trimmed, upper-cased and without one trailing "$", lDolar whether it
    // had one.
    static std::string_view NombreModerno(std::string_view cClave, bool lDolar) noexcept;
    // "[Funcion no implementada: <name>]": what a call of a name nobody defines answers.
    static Value NoImplementada(std::string_view cNombre);
    // "[Funcion ya definida: <KEY>]": what defining a name already taken answers.
    static Value YaDefinida(std::string_view cClave);

    // ---- host functions ----
    // A function the host adds: the evaluated arguments in, a value out. A text that starts "[Funcion "
    // and ends "]" is an error like the built-in functions' failure texts; an exception it throws becomes
    // "[Funcion <NAME> no valida]" and never leaves the engine.
    using HostFunction = std::function<Value(std::span<const Value> args)>;
    // Adds `fn` under `name`, matched trimmed and upper-cased like the built-in names, so formulas,
    // compiled plans and Ejecutar reach it. Answers nil when added (a second definition of a host name
    // replaces the first), else an error text: "[Funcion ya definida: <NAME>]" for one of the 42 names or
    // the historical names the evaluator maps (MID, ATRIM, FSTR, DATE$), "[Nombre de funcion no valido:
    // <name>]" for a name that is not a letter or "_" followed by letters, digits and "_", or no callable.
    // Host functions stay through End and Init.
    Value DefineFunction(std::string_view name, HostFunction fn);

    // ---- files ----
    // LoadFile and hb_MemoRead read the path a formula names. By default any path the process can open
    // is read (relative to the current directory, with the fallback folder "public"). A host that takes
    // formulas from others confines the reads to one folder: once set, paths are taken relative to `dir`
    // (an absolute one only where it names a place inside it), and a path that resolves outside it
    // (after following "..", symbolic links included) counts as missing. The folder is opened here, once,
    // and every path is resolved beneath that descriptor by the kernel (Linux 5.6 and later), or else name
    // by name refusing symbolic links, so a link or folder swapped while a read runs cannot lead it
    // outside. A `dir` that is no directory refuses every read. The empty text lifts the confinement.
    // Init and End keep the setting; a copy of the library shares the open folder.
    void SetFilesRoot(std::string_view dir);
    const std::string& FilesRoot() const noexcept { return cFilesRoot_; }

    // Largest file LoadFile and hb_MemoRead read; a larger one counts as missing (the default text).
    static constexpr std::int64_t kMaxFileBytes = std::int64_t{16} << 20;
    // Longest path they take (PATH_MAX on Linux and the BSDs). A longer one names no file the system can
    // open, and resolving it would cost time and memory in its length: it is refused at once with
    // "[Funcion LoadFile no valida: ruta de mas de 4096 bytes]" (hb_MemoRead: its own name).
    static constexpr std::size_t kMaxPathBytes = 4096;
    // Bytes the Transform picture cache may hold (estimated); past it the cache starts again empty, and the
    // pictures met later are simply parsed again.
    static constexpr std::size_t kMaxPictureCacheBytes = std::size_t{4} << 20;
    // Widest field Str writes and longest Transform template; beyond it the function's failure text.
    static constexpr std::int64_t kMaxFieldWidth = std::int64_t{1} << 20;

    // ---- work ----
    // Bytes the functions touched beyond their arguments and their answers (the search that sizes a
    // replacement, a file read and then found too large), counted since the library was made. A caller
    // that keeps a work budget charges the growth over each call, with the arguments' and the answer's
    // own bytes (the evaluator does, in LlamarBiblioteca).
    std::int64_t BytesTrabajados() const noexcept { return nBytesTrabajo_; }

    // ---- functions, in the order of the class definition ----
    Value Abs(const Value& nValor);
    Value AddDays(const Value& xFecha, const Value& nDias);
    Value AllTrim(const Value& x);
    Value At(const Value& cBuscar, const Value& cTexto);
    Value RAt(const Value& cBuscar, const Value& cTexto);
    Value StrPos(const Value& cTexto, const Value& cBuscar, const Value& nOcurrencia);
    // A third argument, an options hash, selects the full-standard encoders (see barcode_util.h).
    Value Barcode(const Value& xValor, const Value& cTipo, const Value& hOpciones = Value());
    Value Chr(const Value& nCodigo);
    Value Contains(const Value& cTexto, const Value& cBuscar);
    Value CToD(const Value& cTexto);
    Value Date();
    Value DateYMD(const Value& nAnio, const Value& nMes, const Value& nDia);
    // Days from xFecha2 to xFecha1 (integral, positive when the first is later); nil when either argument
    // reads as no date. Called by the evaluator for date subtraction; not in the registry.
    Value DateDifference(const Value& xFecha1, const Value& xFecha2);
    Value Dow(const Value& xFecha);
    Value DToC(const Value& xFecha);
    Value DToS(const Value& xFecha);
    Value Empty(const Value& xValor);
    Value Exp10(const Value& nValor);
    Value hb_MemoRead(const Value& cRuta);
    Value Hour(const Value& xValor);
    Value Int(const Value& nValor);
    Value IsNull(const Value& xValor);
    Value Left(const Value& cTexto, const Value& nCantidad);
    Value Len(const Value& x);
    Value LoadFile(const Value& cRuta, const Value& cDefecto);
    Value Lower(const Value& x);
    Value LTrim(const Value& x);
    Value Max(std::span<const Value> aValores);
    Value Month(const Value& xFecha);
    Value Now();
    // NULL() of the library: NULL itself is a macro in C++, so the method is spelled Null; the registry
    // still maps "NULL" -> "NULL".
    Value Null();
    Value Right(const Value& cTexto, const Value& nCantidad);
    Value RGB(const Value& nRojo, const Value& nVerde, const Value& nAzul);
    Value Round(const Value& nValor, const Value& nDecimales);
    Value RTrim(const Value& x);
    Value SToD(const Value& cTexto);
    Value Str(const Value& nValor, const Value& nAncho, const Value& nDecimales);
    Value StrTran(const Value& cTexto, const Value& cBuscar, const Value& cReemplazo, const Value& nInicio,
                  const Value& nVeces);
    Value SubStr(const Value& cTexto, const Value& nInicio, const Value& nCantidad);
    Value Transform(const Value& xValor, const Value& cMascara);
    Value Upper(const Value& x);
    Value Val(const Value& cTexto);
    Value Year(const Value& xFecha);

    // The registry content, in order: {upper-case name, method name}. 42 pairs.
    struct RegistryEntry {
        std::string_view name;
        std::string_view method;
    };
    static std::span<const RegistryEntry> Registry() noexcept;

  private:
    TFuncFormulas() = default;
    friend struct TFuncFormulasTestPeer;

    std::string cFilesRoot_;  // "" or the folder file reads are confined to (canonical, see SetFilesRoot)
    std::shared_ptr<const funclib::RootDirectory> filesRootDir_;   // that folder's descriptor, when confined
    std::unordered_map<std::string, HostFunction> hostFunctions_;  // by upper-case name
    std::size_t nBytesPictures_ = 0;  // estimated bytes held by hTransformPlanCache
    std::int64_t nBytesTrabajo_ = 0;  // see BytesTrabajados

    // The host function `key` (trimmed, upper-cased) names, called; nullopt when there is none.
    std::optional<Value> CallHostFunction(const std::string& key, std::span<const Value> args);

    // ---- the value rules every function uses ----
    static std::string ValorAString(const Value& xValor);
    static const Value& ArgAt(std::span<const Value> aArgs, std::int64_t nPos,
                              const Value& xDefault) noexcept;
    static Value ArgAt(const Value& aArgs, std::int64_t nPos, const Value& xDefault);
    static bool EsNumerico(const Value& xValor) noexcept;

    // ---- other functions' helpers (declared in class order; built with their functions) ----
    std::int64_t NormalizarComponenteColor(const Value& xValor);
    Value LeerFichero(std::string_view cFuncion, const Value& cRuta, const Value& cDefecto);
    // Dates are day numbers here; 0 is the empty date.
    std::int64_t FechaDesdeValor(const Value& x);
    std::int64_t FechaDesdeTextoSerial(std::string_view cTexto);
    std::int64_t FechaDesdeTextoVisible(std::string_view cTexto);
    bool FechaValida(const Value& x) noexcept;
    std::string FormatearFechaVisible(std::int64_t d);
    std::string FormatearFechaVisibleLarga(std::int64_t d);

    // ---- character-oriented cutting of the text functions ----
    // Character count under the tolerant UTF-8 segmentation.
    static std::int64_t LongitudTexto(std::string_view cTexto) noexcept;
    // nInicio is a 0-based character position. No count: to the end; a count <= 0: "".
    static std::string SubTexto(std::string_view cTexto, std::int64_t nInicio,
                                std::optional<std::int64_t> nCantidad);

    std::int64_t ContarDecimalesMascara(std::string_view cMascara);
    bool MascaraUsaMiles(std::string_view cMascara);
    std::string ExtraerPlantillaNumericaTransform(std::string_view cMascara);
    std::string AjustarAnchoMascaraNumerica(std::string_view cTexto, std::string_view cMascara);
    std::string AplicarSeparadorMiles(std::string_view cTexto, std::string_view cDecimal,
                                      std::string_view cMiles);
    bool EsMascaraFecha(std::string_view cMascara);
    std::string FormatearFechaConMascara(std::int64_t d, std::string_view cMascara);
    std::string NumeroATexto(const Number& nValor, std::int64_t nDecimales);
    Value MaxArray(const Value& aValores);
    std::string ExtraerNumeroInicial(std::string_view cTexto);
};

}  // namespace informula
