// PDF417 (ISO/IEC 15438:2015): 3 to 90 rows of 1 to 30 columns, error-correction levels 0 to 8 or the
// recommended one for the data, Text, Byte and Numeric Compaction mixed for the fewest codewords, an
// optional ECI 26 (UTF-8) designator, and compact PDF417.
#pragma once

#include <string_view>

#include "barcode/barcode_options.h"
#include "barcode/pdf417/pdf417_encoder.h"
#include "informula/values/containers.h"

namespace informula::barcode::pdf417 {

// The module matrix: each row of the symbol kRowHeight times (so that it draws with square modules),
// no quiet zone; or an empty array with `fit` saying why.
ArrayPtr EncodeStandard(std::string_view bytes, bool eci, const Pdf417Options& options, Fit& fit);

// True when a Windows-1252 text has a character outside ISO/IEC 8859-1 (the euro sign, curly quotes and
// the other characters of 0x80-0x9F), which a reader shows as written only behind the UTF-8 ECI.
bool NeedsUtf8(std::string_view windows1252);

}  // namespace informula::barcode::pdf417
