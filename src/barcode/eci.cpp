#include "barcode/eci.h"

namespace informula::barcode {

bool OutsideLatin1(std::string_view windows1252) {
    for (const char ch : windows1252) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c <= 0x9F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) return true;
    }
    return false;
}

}  // namespace informula::barcode
