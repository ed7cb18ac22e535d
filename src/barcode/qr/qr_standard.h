// QR Code to the full standard: versions 1 to 40, levels L, M, Q and H, numeric, alphanumeric and byte
// segments split for the shortest bit stream, an optional ECI designator, a forced mask or smallest
// version. The same encoder as KVNEXQRMATRIX, which is its configuration {byte mode, level L, versions 1
// to 10}.
#pragma once

#include <string_view>

#include "barcode_options.h"
#include "informula/values/containers.h"
#include "qr/qr_encoder.h"

namespace informula::barcode::qr {

// The module matrix (rows of "1"/"0", no quiet zone, the same form as KVNEXQRMATRIX), or an empty array
// when the bytes do not fit version 40 at the chosen level. With options.eci the bytes are taken as
// UTF-8 already and go out behind the ECI 26 designator.
ArrayPtr EncodeStandard(std::string_view bytes, const QrOptions& options);

// As EncodeStandard, into a symbol that tells the version and mask; false when the bytes do not fit.
bool EncodeStandardSymbol(std::string_view bytes, const QrOptions& options, Symbol& out);

// The classic configuration of KVNEXQRMATRIX (byte mode, level L, versions 1 to 10), with the ECI 26
// designator first when eci (the bytes are UTF-8 then). An empty array when they do not fit version 10.
ArrayPtr EncodeClassic(std::string_view bytes, bool eci);

// The length in bits of the shortest bit stream of the bytes (ECI designator when eci, then the
// segments; no terminator, no padding) with the character-count widths of `version`; -1 when the bytes
// are more than any symbol holds.
int OptimalBitLength(std::string_view bytes, int version, bool eci = false);

}  // namespace informula::barcode::qr
