// PDF417 (ISO/IEC 15438:2015): 3 to 90 rows of 1 to 30 columns, error-correction levels 0 to 8 or the
// recommended one for the data, Text, Byte and Numeric Compaction mixed for the fewest codewords, an
// optional ECI 26 (UTF-8) designator, and compact PDF417.
#pragma once

#include <string_view>

#include "barcode_options.h"
#include "informula/values/containers.h"
#include "pdf417/pdf417_encoder.h"

namespace informula::barcode::pdf417 {

// The module matrix: each row of the symbol kRowHeight times (so that it draws with square modules),
// no quiet zone; or an empty array with `fit` saying why.
ArrayPtr EncodeStandard(std::string_view bytes, bool eci, const Pdf417Options& options, Fit& fit);

}  // namespace informula::barcode::pdf417
