// A report definition: where the records come from, how they group and page, and the formulas of each band.
//
//   Definition d;
//   d.groups.push_back({.name = "CLIENTE", .key = "CLIENTE", .footer = {{"TOTAL", "Sum(PRECIO *
//   CANTIDAD)"}}}); d.detail = {{"IMPORTE", "PRECIO * CANTIDAD"}, {"ACUM", "Sum(PRECIO * CANTIDAD)"}};
//   d.summary = {{"TOTAL", "Sum(PRECIO * CANTIDAD)"}};
//
// The bands of a walk, in order: each group's header before its first record (outer groups first), the
// detail of every record, each group's footer after its last record (inner groups first), the summary at
// the end. Every name and formula is an engine text (Windows-1252 bytes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "informula/report/data_reader.h"
#include "informula/report/formula_list.h"
#include "informula/values/value.h"

namespace informula::report {

struct Group {
    std::string name;                   // how the group's bands and its header and footer formulas name it
    std::string key;                    // a formula: a new group starts where its value (as text) changes
    bool new_page = false;              // each of its groups starts on a new page
    std::vector<FormulaColumn> header;  // evaluated at the group's first record
    std::vector<FormulaColumn> footer;  // evaluated at the group's last record
};

// The sheet a printed report takes (the HTML output's @page).
enum class PageSize { A4, Letter };

// Whether the detail's running totals (Sum) run over the whole report or restart with each innermost group.
enum class DetailSums { Report, Group };

struct DataSource {
    std::string path;  // "-": standard input
    DataOptions options;
};

struct Definition {
    std::string title;  // the HTML output's heading and document title
    DataSource data;
    std::vector<Group> groups;             // outermost first
    std::int64_t rows_per_page = 0;        // detail rows a page; 0: no page breaks but newPage ones
    std::vector<FormulaColumn> variables;  // report variables: VAR.<name> in every record's table
    std::vector<FormulaColumn> detail;     // one detail row per record
    std::vector<FormulaColumn> summary;
    DetailSums detail_sums = DetailSums::Report;
    PageSize page_size = PageSize::A4;
};

// What is wrong with a definition, naming the place ("groups[1].key: ..."); "" when nothing is. A walk
// needs at least one band column, groups with distinct non-blank names and non-blank keys, distinct
// non-blank column names within a band, and no blank formula, nor more formulas (group keys among them),
// or longer ones, than formula_list.h allows.
std::string CheckDefinition(const Definition& definition);

// A definition from its JSON form, already read into a value (typed JSON: texts are engine texts):
//   {"title": T, "data": {"path", "format": "csv"|"json"|"jsonl", "delimiter", "encoding": "utf-8"|
//    "windows-1252", "textColumns": [...]}, "groups": [{"name", "key", "newPage"}], "rowsPerPage": N,
//    "variables": {NAME: F}, "detail": {NAME: F}, "groupHeader": {GROUP: {NAME: F}},
//    "groupFooter": {GROUP: {NAME: F}}, "summary": {NAME: F}, "detailSums": "report"|"group",
//    "pageSize": "A4"|"Letter"}
// Every key is optional but a walk needs some band; an unknown key, a value of the wrong type or a check
// above that fails gives nullopt and the place in `error` ("groups[0].newPage: expected true or false").
// A relative data path is taken as written; the caller resolves it (say, against the file's folder).
std::optional<Definition> DefinitionFromValue(const Value& json, std::string& error);

}  // namespace informula::report
