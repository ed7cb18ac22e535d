// Bar and space widths of the Code 128 symbol characters.
#pragma once

#include <array>

namespace informula::barcode {

inline constexpr int kCode128CodeC = 99;
inline constexpr int kCode128CodeB = 100;
inline constexpr int kCode128Fnc1 = 102;
inline constexpr int kCode128StartB = 104;
inline constexpr int kCode128StartC = 105;
inline constexpr int kCode128Stop = 106;

// Widths in modules, bar first, of every symbol value 0 to 106: six widths summing to 11 for the symbol
// characters, seven for the stop pattern (value 106), which includes the final 2-module bar.
// See ISO/IEC 15417:2007, Table 1.
// clang-format off
inline constexpr std::array<const char*, 107> kCode128Widths = {
    // 0         1         2         3         4         5         6         7         8         9
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",  //   0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",  //  10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  //  20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",  //  30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",  //  40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",  //  50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",  //  60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  //  70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",  //  80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",  //  90
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};                            // 100
// clang-format on

// Every symbol character spans 11 modules with an even number of bar modules (the standard's
// self-checking parity), and the stop pattern spans 13: a slip in one width breaks this.
constexpr bool WidthsAreWellFormed() {
    for (int v = 0; v < 107; ++v) {
        const char* w = kCode128Widths[v];
        int total = 0;
        int bars = 0;
        int k = 0;
        for (; w[k] != '\0'; ++k) {
            total += w[k] - '0';
            if (k % 2 == 0) bars += w[k] - '0';
        }
        const bool stop = v == kCode128Stop;
        if (k != (stop ? 7 : 6) || total != (stop ? 13 : 11) || bars % 2 != 0) return false;
    }
    return true;
}
static_assert(WidthsAreWellFormed());

}  // namespace informula::barcode
