// Code 39: its characters, their bar and space widths, and the Full ASCII pairs.
#pragma once

#include <array>
#include <string_view>

namespace informula::barcode {

// The characters in the order of their check values 0 to 42, then the start/stop character (value 43 here,
// never in the check). See ISO/IEC 16388:2007, the table of symbol characters.
inline constexpr std::string_view kCode39Characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
inline constexpr int kCode39StartStop = 43;

// The nine elements of each character, bar first, "1" wide and "0" narrow; three of them are wide.
// See ISO/IEC 16388:2007, the table of symbol characters.
// clang-format off
inline constexpr std::array<std::string_view, 44> kCode39Elements = {
    // 0            1            2            3            4            5            6            7
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    // 8            9            A            B            C            D            E            F
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    // G            H            I            J            K            L            M            N
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    // O            P            Q            R            S            T            U            V
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    // W            X            Y            Z            -            .            space        $
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
    // /            +            %            *
    "010100010", "010001010", "000101010", "010010100"};

// Full ASCII: every byte 0 to 127 as one or two characters of the set above. See ISO/IEC 16388:2007, the
// annex of the full ASCII character set.
inline constexpr std::array<std::string_view, 128> kCode39FullAscii = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",  //   0
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",  //  16
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",  //  32
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",  //  48
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",   //  64
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",  //  80
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",  //  96
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T"}; // 112
// clang-format on

// Every character has exactly three wide elements of nine, and the Full ASCII pairs use only characters of
// the set: a slip in a row breaks one of these.
constexpr bool Code39TablesAreWellFormed() {
    for (const std::string_view e : kCode39Elements) {
        int wide = 0;
        for (const char c : e) wide += c == '1';
        if (e.size() != 9 || wide != 3) return false;
    }
    for (const std::string_view pair : kCode39FullAscii)
        for (const char c : pair)
            if (c == '*' || kCode39Characters.find(c) == std::string_view::npos) return false;
    return true;
}
static_assert(Code39TablesAreWellFormed());

}  // namespace informula::barcode
