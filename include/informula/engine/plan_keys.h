// The kinds and fields of the compiled formula plans (TEvaluadorFormulas::CompileFormulaPlan), named once:
// the engine builds and reads the plan hashes with them, and a host that looks into a plan (the report
// walk, to see which columns read the report position or are a Sum it can carry) reads it with them.
//
// A plan node is a hash whose kNodoTipo names its kind, with the fields of that kind, in this order:
//   "value"            "valor"                          a literal, truth word or constant, already a value
//   "variable"         "nombre"                         a name read from the variable table
//   "comparison"       "left", "operator", "right"
//   "not"              "child"
//   "and", "or", "sum" "children"
//   "if"               "condition", "true", "false"     IF, IIF and COND with three arguments
//   "engine_function"  "name", "arguments"              the argument texts, not compiled
//   "function"         "name", "children"               a call of the function library
#pragma once

#include <string_view>

namespace informula::plan_keys {

inline constexpr std::string_view kNodoTipo = "tipo";
inline constexpr std::string_view kNodoValor = "value";
inline constexpr std::string_view kNodoVariable = "variable";
inline constexpr std::string_view kNodoComparacion = "comparison";
inline constexpr std::string_view kNodoNot = "not";
inline constexpr std::string_view kNodoAnd = "and";
inline constexpr std::string_view kNodoOr = "or";
inline constexpr std::string_view kNodoSuma = "sum";
inline constexpr std::string_view kNodoIf = "if";
inline constexpr std::string_view kNodoFuncionMotor = "engine_function";
inline constexpr std::string_view kNodoFuncion = "function";

inline constexpr std::string_view kCampoValor = "valor";
inline constexpr std::string_view kCampoNombre = "nombre";
inline constexpr std::string_view kCampoLeft = "left";
inline constexpr std::string_view kCampoOperator = "operator";
inline constexpr std::string_view kCampoRight = "right";
inline constexpr std::string_view kCampoChild = "child";
inline constexpr std::string_view kCampoChildren = "children";
inline constexpr std::string_view kCampoCondition = "condition";
inline constexpr std::string_view kCampoTrue = "true";
inline constexpr std::string_view kCampoFalse = "false";
inline constexpr std::string_view kCampoName = "name";
inline constexpr std::string_view kCampoArguments = "arguments";

}  // namespace informula::plan_keys
