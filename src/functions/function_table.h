// The one table of the library's functions: each row holds a function's name, the historical name the
// evaluator maps onto it, the method name the registry lists and the call that fills in the argument
// defaults. The registry, Ejecutar's dispatch and the evaluator's name normalisation all derive from it, so
// adding a function is one row here and its method.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "informula/functions/func_formulas.h"

namespace informula::funclib {

// The arguments of one call, read by position as Ejecutar reads them: a1 or X is the first argument when
// present (even when nil), else X; the second to fifth are nil when missing; Or(k, X) replaces a nil or
// missing k-th argument by X.
class CallArgs {
  public:
    explicit CallArgs(std::span<const Value> args) noexcept : args_(args) {}
    const Value& A1(const Value& fallback) const noexcept { return ArgumentAt(args_, 1, fallback); }
    const Value& At(std::int64_t pos) const noexcept { return ArgumentAt(args_, pos, Nil()); }
    const Value& Or(std::int64_t pos, const Value& fallback) const noexcept {
        const Value& v = At(pos);
        return v.IsNil() ? fallback : v;
    }
    std::span<const Value> All() const noexcept { return args_; }
    static const Value& Nil() noexcept;

  private:
    std::span<const Value> args_;
};

struct LibraryFunction {
    std::string_view name;    // upper-case: what Ejecutar matches, trimmed and upper-cased
    std::string_view method;  // the method's name, as the registry lists it
    // A historical name the evaluator writes as `name` ("" none). One ending in "$" maps only when written
    // with the dollar sign (DATE$ is DTOC, while DATE stays DATE).
    std::string_view alias;
    Value (*call)(TFuncFormulas& lib, const CallArgs& args);
    // Whether the value depends on more than the arguments: the clock or a file. Such a call gives another
    // value in another moment or on another machine, so a total carried over the rows of a report cannot
    // reuse what it answered for an earlier row.
    bool reads_outside = false;
};

// How many rows the table has, and its longest name: a longer key names no function. Both are checked
// against the rows where the table is written.
inline constexpr std::size_t kLibraryFunctionCount = 42;
inline constexpr std::size_t kLongestLibraryName = 11;  // HB_MEMOREAD

// Every row, in registry order.
std::span<const LibraryFunction> LibraryFunctions() noexcept;

// The row whose name is exactly `upper_name` (already trimmed and upper-cased), or nullptr.
const LibraryFunction* FindLibraryFunction(std::string_view upper_name) noexcept;

// The library name a historical name stands for, or "" when `upper_name` is none. `upper_name` is trimmed,
// upper-cased and has lost one trailing "$"; `had_dollar` says whether it had one.
std::string_view LibraryAliasTarget(std::string_view upper_name, bool had_dollar) noexcept;

}  // namespace informula::funclib
