// A whole run: the data read, the records walked, the band rows written.
#pragma once

#include <ostream>
#include <string>

#include "informula/report/definition.h"
#include "informula/report/json_codec.h"
#include "informula/report/report_output.h"
#include "informula/report/report_walk.h"

namespace informula::report {

// Runs `definition` over `data`, the content of its data file (let go once its records are read). 0 when
// every band row was written (a formula's error text is a value like any other); 2, with a message on
// `err` and nothing on `out`, when the definition or the data is not valid.
int RunReport(const Definition& definition, OutputFormat format, std::string data, const JsonCodec& json,
              std::ostream& out, std::ostream& err, WalkProgress* progress = nullptr);

}  // namespace informula::report
