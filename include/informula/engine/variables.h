// Variable tables as the evaluator reads and merges them: names match case-insensitively (trimmed and
// upper-cased), so a host may spell OMEMQUERY.FAMILIA as omemquery.familia, or keep the spelling a
// previous record had.
#pragma once

#include <string_view>

#include "informula/values/value.h"

namespace informula {

// The prefixes of the names whose text value is a formula evaluated in its place: report variables
// (VAR.TOTAL) and sum variables (SUM.TOTAL). The formula reference @TOTAL reads VAR.TOTAL, else SUM.TOTAL.
inline constexpr std::string_view kReportVariablePrefix = "VAR.";
inline constexpr std::string_view kSumVariablePrefix = "SUM.";
inline constexpr std::string_view kFormulaVariablePrefixes[] = {kReportVariablePrefix, kSumVariablePrefix};

// Whether `name`, as written (the prefix is matched case-sensitively), names a formula variable. Hosts
// that ask whether a name in any spelling may be one pass its upper-cased form.
constexpr bool IsFormulaVariableName(std::string_view name) noexcept {
    for (const std::string_view prefix : kFormulaVariablePrefixes)
        if (name.starts_with(prefix)) return true;
    return false;
}

// The value stored under `name` in `table`, as a formula reads it: under the exact key when present (one
// keyed lookup), otherwise under the first text key, in key order, that equals `name` trimmed and
// upper-cased. nullptr when neither exists or `table` is no hash. The pointer stays valid until the table
// changes.
const Value* FindVariable(const Value& table, std::string_view name);

// Keyed merge: the extra table's pairs replace every base pair whose text key is equal to theirs after
// trimming and upper-casing. One pass over each table and one lookup per base key. Arguments that are not
// hashes count as empty tables; the result is a new hash (values shared, never copied); neither argument
// is modified. Order: surviving base pairs in base order, then the extra pairs in extra order, spelled as
// the extra table spells them (so read the result with FindVariable, not Hash::Find).
HashPtr MergeVariableTables(const Value& base, const Value& extra);

// The name an error text "[Variable no encontrada: NAME]" reports as missing, viewed inside `text`; ""
// for any other text. Report hosts use it to retry a group written without its VAR. prefix.
std::string_view NombreNoEncontrado(std::string_view text) noexcept;

}  // namespace informula
