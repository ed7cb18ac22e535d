// The functions TEvaluadorFormulas answers itself, never the function library: the three conditionals and
// the report functions, which read the execution state and the options. Named here once, upper-case, as a
// formula's function name is matched after trimming and upper-casing; the engine dispatches on them, the
// report walk looks for them in formula texts, and a host cannot define a function of its own under any of
// them (DefineFunction).
#pragma once

#include <string_view>

namespace informula {

// IIF(condition, when true, when false), and IF and COND the same: only the chosen branch is evaluated.
inline constexpr std::string_view kFuncionIf = "IF";
inline constexpr std::string_view kFuncionIIf = "IIF";
inline constexpr std::string_view kFuncionCond = "COND";

// The report functions.
inline constexpr std::string_view kFuncionPage = "PAGE";
inline constexpr std::string_view kFuncionPages = "PAGES";
inline constexpr std::string_view kFuncionTotalPages = "TOTALPAGES";  // PAGES
inline constexpr std::string_view kFuncionLastPage = "LASTPAGE";
inline constexpr std::string_view kFuncionPageBy = "PAGEBY";
inline constexpr std::string_view kFuncionTotalPagesBy = "TOTALPAGESBY";
inline constexpr std::string_view kFuncionLastPageBy = "LASTPAGEBY";
inline constexpr std::string_view kFuncionAskString = "ASKSTRING";
inline constexpr std::string_view kFuncionProjectPath = "PROJECTPATH";
inline constexpr std::string_view kFuncionSum = "SUM";
inline constexpr std::string_view kFuncionPrevious = "PREVIOUS";
inline constexpr std::string_view kFuncionNext = "NEXT";
inline constexpr std::string_view kFuncionRecNo = "RECNO";
inline constexpr std::string_view kFuncionRecCount = "RECCOUNT";
inline constexpr std::string_view kFuncionGroupChanged = "GROUPCHANGED";
inline constexpr std::string_view kFuncionIsFirstRecord = "ISFIRSTRECORD";
inline constexpr std::string_view kFuncionIsLastRecord = "ISLASTRECORD";

}  // namespace informula
