// Data Matrix ECC 200 in full (ISO/IEC 16022:2006): every size, square and rectangular, the six
// encodations mixed for the shortest stream, and GS1 data. KVNEXDATAMATRIX is one configuration of the
// same encoder.
#pragma once

#include <cstdint>
#include <string_view>

#include "barcode_options.h"
#include "informula/values/containers.h"

namespace informula::barcode::dm {

enum class StandardFit : std::uint8_t { kOk, kTooLong, kSizeTooSmall };

// True for the 24 square sizes 10x10..144x144 and the 6 rectangular ones (8x18, 8x32, 12x26, 12x36,
// 16x36, 16x48), rows x cols.
bool IsEcc200Size(int rows, int cols);

// The module matrix (rows of "1"/"0", no quiet zone, rows x cols, the form of KVNEXDATAMATRIX but possibly
// not square), or an empty array with `fit` saying why: kTooLong when no size of the allowed shape holds
// the data (the largest, 144x144, has 1558 data codewords; the largest rectangle, 16x48, 49), kSizeTooSmall
// when options.rows x options.cols fixes the size and it is too small (or is not an ECC 200 size at all).
// Options.shape is ignored for a fixed size.
ArrayPtr EncodeStandard(std::string_view bytes, const DataMatrixOptions& options, StandardFit& fit);

// The classic configuration of KVNEXDATAMATRIX (ASCII alone, square, 10x10 to 44x44), with the ECI 26
// designator first when eci (the bytes are UTF-8 then). An empty array when they need more than 144
// codewords.
ArrayPtr EncodeClassic(std::string_view bytes, bool eci);

}  // namespace informula::barcode::dm
