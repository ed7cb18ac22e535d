// The settings a host may give to a barcode beyond the defaults, already checked and typed.
//
// TBarcodeUtil reads them from an options hash; without one, every symbology keeps its classic
// configuration. The encoders take only the part that concerns them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace informula::barcode {

// QR error-correction levels, ISO/IEC 18004:2015, 7.5.1 (recovery of about 7, 15, 25 and 30 %).
enum class EccLevel : std::uint8_t { kL, kM, kQ, kH };

// Which Data Matrix sizes an automatic choice may take.
enum class DmShape : std::uint8_t { kSquare, kRectangle, kAny };

struct QrOptions {
    EccLevel ecc = EccLevel::kL;
    int min_version = 1;    // the smallest version to use, 1 to 40
    int mask = -1;          // 0 to 7 forces a mask; -1 chooses by the lowest penalty
    bool eci = false;       // the bytes are UTF-8 and go out behind the ECI 26 designator
    int micro_version = 0;  // a version written "M1" to "M4": 1 to 4 (Micro QR only; 0 when none)
};

// Micro QR takes the QR keys within its own limits (versions M1 to M4, levels L to Q, four masks).
struct MicroQrOptions {
    EccLevel ecc = EccLevel::kL;
    bool ecc_given = false;  // otherwise M1 (error detection only) may serve, and the highest level that fits
    int min_version = 1;     // the smallest version to use, 1 to 4 for M1 to M4
    int mask = -1;           // 0 to 3 forces a mask; -1 chooses by the highest edge score
};

struct DataMatrixOptions {
    int rows = 0;  // a fixed size, rows x cols; 0 x 0 chooses the smallest that holds the data
    int cols = 0;
    DmShape shape = DmShape::kSquare;
    // The data is a GS1 element string already reduced to AIs and values, a GS (29) byte after each
    // variable-length value that is not last: FNC1 goes first, and each GS becomes FNC1.
    bool gs1 = false;
    bool eci = false;  // the bytes are UTF-8 and go out behind the ECI 26 designator
};

// The share of check codewords an Aztec symbol may be asked for, in percent.
inline constexpr int kAztecMinEccPercent = 5;
inline constexpr int kAztecMaxEccPercent = 95;

struct AztecOptions {
    int ecc_percent = 23;  // check codewords: at least this share of the symbol's codewords, and 3 more
    bool eci = false;      // the bytes are UTF-8 and go out behind the ECI 26 designator
};

// The linear symbologies beyond EAN-13, EAN-8 and Code 128.
struct LinearOptions {
    std::string addon;        // EAN-13, UPC-A, UPC-E: 2 or 5 digits of an add-on symbol; "" none
    bool check = false;       // Code 39: the modulo 43 check character; ITF: the modulo 10 check digit
    bool full_ascii = false;  // Code 39: every ASCII byte, as one or two symbol characters
    bool bearer = false;      // ITF, ITF-14: bearer bars (ITF-14 a frame, ITF above and below)
};

struct Pdf417Options {
    int level = -1;   // error-correction level 0 to 8; -1 the recommended one for the data
    int columns = 0;  // data columns 1 to 30; 0 chooses them for a symbol about twice as wide as tall
    bool compact = false;
    bool utf8 = false;  // the bytes are UTF-8 already: they go out as they are behind ECI 26
};

}  // namespace informula::barcode
