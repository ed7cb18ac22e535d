#include "eci.h"

#include <cstdint>
#include <cstring>

namespace informula::barcode {

bool OutsideLatin1(std::string_view windows1252) {
    // ASCII eight bytes at a time: only bytes from 0x80 on can be outside.
    std::size_t i = 0;
    for (; i + 8 <= windows1252.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, windows1252.data() + i, sizeof word);
        if ((word & 0x8080808080808080ull) != 0) break;
    }
    for (const char ch : windows1252.substr(i)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c <= 0x9F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D)
            return true;
    }
    return false;
}

}  // namespace informula::barcode
