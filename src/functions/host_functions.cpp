// Functions a host adds to the library: registered by name, reached after the built-in names.
#include <exception>

#include "function_table.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "library_support.h"

namespace informula {

namespace {

// name := (letter | "_") {letter | digit | "_"}: what a formula can write as a call and the planner reads
// as one name.
bool IsFunctionName(std::string_view n) noexcept {
    if (n.empty() || (n[0] >= '0' && n[0] <= '9')) return false;
    for (const char c : n)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// A built-in name, or a historical name the evaluator writes as a built-in one: a host function under it
// could never be reached, or would change what existing formulas mean.
bool IsBuiltInName(std::string_view key) noexcept {
    if (funclib::FindLibraryFunction(key) != nullptr) return true;
    return !funclib::LibraryAliasTarget(key, false).empty() ||
           !funclib::LibraryAliasTarget(key, true).empty();
}

}  // namespace

Value TFuncFormulas::DefineFunction(std::string_view name, HostFunction fn) {
    const std::string key = NormalizedText(name);
    if (!IsFunctionName(key) || !fn) return funclib::InvalidFunctionName(name);
    if (IsBuiltInName(key)) return funclib::AlreadyDefined(key);
    hostFunctions_[key] = std::move(fn);
    return Value();
}

std::optional<Value> TFuncFormulas::CallHostFunction(const std::string& key, std::span<const Value> args) {
    const auto it = hostFunctions_.find(key);
    if (it == hostFunctions_.end()) return std::nullopt;
    // The host's code runs inside an evaluation: whatever it throws stays here.
    try {
        return it->second(args);
    } catch (...) {
        return funclib::InvalidCall(key);
    }
}

}  // namespace informula
