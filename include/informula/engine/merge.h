// Merge of two variable tables: the extra table's pairs replace every base pair whose text key is equal
// to theirs after trimming and upper-casing.
#pragma once

#include "informula/values/value.h"

namespace informula {

// Keyed merge: one pass over each table and one lookup per base key. Arguments that are not hashes count
// as empty tables; the result is a new hash (values shared, never copied); neither argument is modified.
// Order: surviving base pairs in base order, then the extra pairs in extra order.
HashPtr MergeVariableTables(const Value& base, const Value& extra);

}  // namespace informula
