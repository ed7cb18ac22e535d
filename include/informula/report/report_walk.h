// The walk of a report host over the records: the execution state before each record, then every column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "informula/report/formula_list.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/containers.h"

namespace informula::report {

struct WalkSettings {
    std::vector<FormulaColumn> columns;
    std::string group;               // the grouping expression for PageBy and its kin; blank for none
    std::int64_t rows_per_page = 0;  // records per page; 0 puts every record on page 1
};

// Receives the values of one record's columns, in column order.
class RowSink {
  public:
    virtual ~RowSink() = default;
    virtual void Row(const std::vector<Value>& values) = 0;
};

// Walks `rows` (hashes, in report order) with one evaluator whose option "aRegistrosDetalleRuntime" holds
// the rows. Before each record the execution state gives the record's index and the count, the previous and
// next records (empty hashes at the ends), with rows_per_page the page (index / rows_per_page + 1) and the
// page count, and with a group the pages of every grouping key ("hPaginacionPorClave", worked out
// beforehand by evaluating the grouping expression at every record). Then every column is evaluated against
// the record and the values go to `sink`, one call per record.
//
// Memory: the rows are all held for the whole walk, since any record's Sum may read any earlier row, and
// Previous, Next and the page lists reach around the current one; beyond them the walk keeps one record's
// values and, with a group, one short page list per distinct key.
void WalkReport(const ArrayPtr& rows, const WalkSettings& settings, RowSink& sink);

// The key text under which the engine's PageBy and TotalPagesBy look a record's group up: the expression's
// value as text ("true" or "false" for a logical, "" for nil); when the expression names a variable the
// record lacks, the record's VAR. variable of that name if it has one.
std::string GroupKeyText(TEvaluadorFormulas& ev, const Value& expression, const Value& record);

}  // namespace informula::report
