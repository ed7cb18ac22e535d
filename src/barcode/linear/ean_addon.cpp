#include "linear/ean_addon.h"

#include <cstring>

#include "linear/ean_tables.h"

namespace informula::barcode {
namespace {

// The number sets of the add-on's digits: by the value modulo 4 for two digits; for five, by the check value,
// the digits weighted 3 and 9 alternately from the left, modulo 10.
const char* AddonParity(std::string_view d) {
    if (d.size() == 2) return kAddon2Parity[((d[0] - '0') * 10 + (d[1] - '0')) % 4];
    int sum = 0;
    for (std::size_t i = 0; i < 5; ++i) sum += (d[i] - '0') * (i % 2 == 0 ? 3 : 9);
    return kAddon5Parity[sum % 10];
}

}  // namespace

void AppendAddon(std::string_view digits, LinearSymbol& symbol) {
    const int n = static_cast<int>(digits.size());
    const std::size_t at = symbol.bits.size() + kAddonGap;
    symbol.bits.resize(at + static_cast<std::size_t>(AddonModules(n)), '0');
    char* out = symbol.bits.data() + at;
    const char* parity = AddonParity(digits);
    std::memcpy(out, kAddonStart, 4);
    out += 4;
    for (int k = 0; k < n; ++k) {
        if (k > 0) {
            std::memcpy(out, kAddonSeparator, 2);
            out += 2;
        }
        std::memcpy(out, (parity[k] == 'L' ? kSetA : kSetB)[digits[static_cast<std::size_t>(k)] - '0'], 7);
        out += 7;
    }
    symbol.text.push_back(' ');
    symbol.text.append(digits);
    symbol.quiet_right = kAddonQuietRight;
}

}  // namespace informula::barcode
