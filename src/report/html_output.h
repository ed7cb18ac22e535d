// A report as one HTML5 document of printed pages.
//
// Each report page is a <section class="page"> that prints on a sheet of its own (the definition's A4 or
// Letter, by CSS @page), ending with "Página k de N": k the page the walk gives its rows, N the report's page
// count, the numbers the engine's Page() and Pages() give. A page lists its rows in one table under the
// detail's column names; group headers, group footers and the summary are rows of their own classes, their
// values under the detail column of the same name and the others named in a cell before them. Numbers lean
// right. A barcode record is drawn inline as the SVG of `informula barcode --format svg`, its module four
// dots of a 300 dpi printer. Texts are escaped; the document needs no file, font or script beside it.
//
// A page is written once its last row has come: the output holds one page at a time. A page whose rows are
// too many for its sheet flows onto the next.
#pragma once

#include <memory>
#include <ostream>

#include "informula/report/definition.h"
#include "informula/report/report_output.h"
#include "informula/values/encoding.h"

namespace informula::report {

std::unique_ptr<ReportOutput> MakeHtmlOutput(const Definition& definition, TextMode mode, std::ostream& out);

}  // namespace informula::report
