// The barcode subsystem: TBarcodeUtil and the two matrix encoders.
#pragma once

#include "informula/barcode/barcode_util.h"
#include "informula/barcode/matrix_codes.h"
