// A whole run: the data file read, the records walked, the values written.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "informula/report/formula_list.h"
#include "informula/report/json_codec.h"
#include "informula/report/report_output.h"

namespace informula::report {

struct RunRequest {
    std::string data_path;               // the data file's name: its extension tells its form
    std::vector<FormulaColumn> columns;  // at least one
    std::string group;                   // engine text; blank for none
    std::int64_t rows_per_page = 0;      // 0: every record on page 1
    OutputFormat format = OutputFormat::Table;
};

// Runs the request over `data`, the content of the data file (let go once its records are read). 0 when
// every record was written (a formula's error text is a value like any other); 2, with a message on `err`
// and nothing on `out`, when the request or the data is not valid.
int RunReport(const RunRequest& request, std::string data, const JsonCodec& json, std::ostream& out,
              std::ostream& err);

}  // namespace informula::report
