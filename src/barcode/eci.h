// The automatic ECI of the 2-D symbols that carry one (QR, Data Matrix, Aztec, PDF417): one rule, so that
// the same text goes out the same way in each of them.
//
// A reader takes bytes with no ECI as ISO/IEC 8859-1. The engine's texts are Windows-1252, which differs
// from it only in 0x80-0x9F: there it has the euro sign, curly quotes and the like, all but the five bytes
// it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D, which stand for the C1 controls as in ISO/IEC 8859-1).
// A text with any of those characters goes out as UTF-8 behind ECI 26, so that a reader shows what was
// written; any other text goes out as its bytes, unchanged.
#pragma once

#include <optional>
#include <string_view>

namespace informula::barcode {

// The ECI of UTF-8 (AIM ECI, ECI 000026).
inline constexpr int kUtf8Eci = 26;

// True when a Windows-1252 text has a character outside ISO/IEC 8859-1.
bool OutsideLatin1(std::string_view windows1252);

// Whether a Windows-1252 text goes out as UTF-8 behind ECI 26: as the host's eci option says when it was
// given, else when the text has a character outside ISO/IEC 8859-1.
inline bool Utf8Eci(std::string_view windows1252, std::optional<bool> forced) {
    return forced.has_value() ? *forced : OutsideLatin1(windows1252);
}

}  // namespace informula::barcode
