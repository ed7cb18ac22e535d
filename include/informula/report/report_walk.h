// The report walk: the records in order, the execution state before each, and the bands of a definition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "informula/engine/evaluador_formulas.h"
#include "informula/report/definition.h"
#include "informula/report/record_stream.h"
#include "informula/values/containers.h"

namespace informula::report {

enum class Band { Detail, GroupHeader, GroupFooter, Summary };

// "detail", "groupHeader", "groupFooter" or "summary", as the definition and the outputs write it.
std::string_view BandName(Band band) noexcept;

// Where a band row stands in the report.
struct BandRow {
    Band band = Band::Detail;
    std::size_t group = 0;     // for group bands: the index of the group in the definition
    std::int64_t page = 1;     // the page it prints on
    std::int64_t record = -1;  // the record it was evaluated at, from 0; -1 for none (an empty report)
};

// Receives the band rows in report order: the values of the band's columns, in the definition's order.
class BandSink {
  public:
    virtual ~BandSink() = default;
    // The report's page count (what Pages() gives), told once before the first row.
    virtual void Pages(std::int64_t count) { static_cast<void>(count); }
    virtual void Row(const BandRow& row, const std::vector<Value>& values) = 0;
};

// Told how far a walk has come, now and then (every few thousand records) and once at its end.
class WalkProgress {
  public:
    virtual ~WalkProgress() = default;
    virtual void Walked(std::size_t records, std::size_t total) = 0;
};

// What a walk is given beyond its definition, records and sink.
struct WalkOptions {
    // The folder that LoadFile and hb_MemoRead are confined to in the walk's evaluator ("": not confined;
    // see TFuncFormulas::SetFilesRoot). A host that takes definitions or data from others names one.
    std::string files_root;
};

// Walks `rows` (hashes, in report order) through the bands of `definition`, which must pass
// CheckDefinition. One evaluator does the walk; its option kOpcionRegistrosDetalle holds the rows (for
// a footer the rows of its group, for the detail with DetailSums::Group those of the innermost group).
//
// Before each record the execution state gives the record's index and the count, the previous and next
// records (empty hashes at the ends), its page and the page count, and with groups the pages of every
// grouping key (kEstadoPaginacionPorClave; the keys are those of informula/engine/state_keys.h). Pages
// hold `rows_per_page` detail rows (all when 0) and break before a group of a `new_page` level; headers
// and footers print on the page of their group's first and last record. Each record's table is the record
// with the report variables as VAR.<name> beside its fields. A header is evaluated at its group's first
// record, a footer at its last, the summary at the last record of the report.
//
// Sum: where its expression reads only the record's own fields, it is carried as a running total, the
// engine's result at a cost of one evaluation a record; a header's or footer's Sum of that kind is the total
// of its group, and the summary's the total of the report.
//
// Memory: the rows are held for the whole walk (any record's Sum may read any earlier row, and Previous,
// Next and the page lists reach around the current one); beyond them one page number a record. A
// definition that WalksStreamed can be walked over a RecordStream instead, and one that WalksIndexed over a
// RecordSource, below.
//
// Every walk answers "" when it walked every record, or else what stopped it: memory running out (naming
// the record), or a stream that stopped short (with its Failure). The rows written before are written.
std::string WalkReport(const Definition& definition, const ArrayPtr& rows, BandSink& sink,
                       WalkProgress* progress = nullptr, const WalkOptions& options = {});

// Whether `definition` walks its records in order without holding them all: it has no groups, and every
// Sum of the detail and the summary is carried as a running total (none is left to the engine's Sum).
bool WalksStreamed(const Definition& definition);

// WalkReport over the records of a stream: the same band rows. For a definition that WalksStreamed only
// the current record, the one before it and the one after (and the stream's batches in flight) are held;
// any other takes every record of the stream first.
std::string WalkReport(const Definition& definition, RecordStream& records, BandSink& sink,
                       WalkProgress* progress = nullptr, const WalkOptions& options = {});

// Whether `definition` leaves no Sum to the engine (whose Sum reads every row, as a table, up to the
// current one), so that its records may be read again by index whenever the walk reads them.
bool WalksIndexed(const Definition& definition);

// WalkReport over the records of a source, for a definition that WalksIndexed: the same band rows. A few
// records are held at a time, as tables; the source holds its data and one offset a record, and the walk
// one page number a record and its groups' keys. Each record is read some two or three times (once to lay
// the groups and pages out, once to walk it, once more for a header's totals).
std::string WalkReport(const Definition& definition, RecordSource& records, BandSink& sink,
                       WalkProgress* progress = nullptr, const WalkOptions& options = {});

// The key text under which the engine's PageBy and TotalPagesBy look a record's group up: the expression's
// value as text ("true" or "false" for a logical, "" for nil); when the expression names a variable the
// record lacks, the record's VAR. variable of that name if it has one.
std::string GroupKeyText(TEvaluadorFormulas& ev, const Value& expression, const Value& record);

}  // namespace informula::report
