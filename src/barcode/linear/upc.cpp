/*
 * Encodes UPC-A as the EAN-13 symbol of a leading "0" plus its 12 digits. UPC-E is built either
 * from 7 or 8 digits, or from a UPC-A number that SuppressZeros shortens. ExpandUpcE reverses that
 * suppression, so the UPC-E check digit is the GS1 check of the expanded 11 digits. Each encoder
 * fills out.text first, and the module writer then reads its 8 or 13 digits.
 */
#include "linear/upc.h"

#include <cstring>

#include "linear/ean.h"
#include "linear/ean_tables.h"

namespace informula::barcode {
namespace {

// The 51 modules of a UPC-E symbol from its 8 digits: start guard, the six digits in the number sets that
// the number system and the check digit select, the end guard.
void UpcEModules(std::string_view digits, char* out) {
    // The check digit picks the sets, and number system 1 inverts each one. For example, check 0
    // in system 0 is "GGGLLL", giving sets B, B, B, A, A, A.
    const char* parity = kUpcEParity[digits[7] - '0'];
    const bool swap = digits[0] == '1';
    std::memcpy(out, kGuard, 3);
    out += 3;
    for (int k = 0; k < 6; ++k) {
        const bool set_a = (parity[k] == 'L') != swap;
        std::memcpy(out, (set_a ? kSetA : kSetB)[digits[k + 1] - '0'], 7);
        out += 7;
    }
    std::memcpy(out, kUpcEEndGuard, 6);
}

bool AllZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

Message EncodeUpcA(std::string_view text, LinearSymbol& out) {
    if ((text.size() != 11 && text.size() != 12) || !AllDigits(text)) return Message::kUpcALength;
    const char check = static_cast<char>('0' + Gs1CheckDigit(text.substr(0, 11)));
    if (text.size() == 12 && text[11] != check) return Message::kUpcACheck;
    out.text.assign(text.substr(0, 11));
    out.text.push_back(check);
    // Only the first element is '0'; the other 12 are zero-initialised and then overwritten.
    // Parity "LLLLLL" for the leading 0 puts the whole left half in set A.
    char ean[13] = {'0'};
    std::memcpy(ean + 1, out.text.data(), 12);
    out.bits.assign(kEan13Modules, '0');
    Ean13Modules(std::string_view(ean, 13), out.bits.data());
    out.quiet_left = kUpcQuietLeft;
    out.quiet_right = kUpcAQuietRight;
    return kEncoded;
}

std::string ExpandUpcE(std::string_view seven) {
    const std::string_view d = seven.substr(1);  // the six digits
    std::string a(1, seven[0]);
    // The last UPC-E digit chooses the rule. For example, "0123453" ends in 3, so it expands to
    // "0" "123" "00000" "45", which is "01230000045". "0123450" expands to "01200000345".
    switch (d[5]) {
        case '0':
        case '1':
        case '2':
            a.append(d.substr(0, 2)).push_back(d[5]);
            a.append("0000").append(d.substr(2, 3));
            break;
        case '3':
            a.append(d.substr(0, 3)).append("00000").append(d.substr(3, 2));
            break;
        case '4':
            a.append(d.substr(0, 4)).append("00000").push_back(d[4]);
            break;
        default:
            a.append(d.substr(0, 5)).append("0000").push_back(d[5]);
    }
    return a;
}

// Expects the 12 digits with their check digit. For example, "012000003455" matches the first rule
// and becomes "0" "12" "345" "0" plus the check "5".
Message SuppressZeros(std::string_view upc_a, std::string& upc_e) {
    if (upc_a[0] != '0' && upc_a[0] != '1') return Message::kUpcENumberSystem;
    const std::string_view m = upc_a.substr(1, 5), p = upc_a.substr(6, 5);
    upc_e.assign(1, upc_a[0]);
    if (m.substr(3) == "00" && m[2] <= '2') {
        if (!AllZero(p.substr(0, 2))) return Message::kUpcESuppress000;
        upc_e.append(m.substr(0, 2)).append(p.substr(2)).push_back(m[2]);
    } else if (m.substr(3) == "00") {
        if (!AllZero(p.substr(0, 3))) return Message::kUpcESuppress00;
        upc_e.append(m.substr(0, 3)).append(p.substr(3)).push_back('3');
    } else if (m[4] == '0') {
        if (!AllZero(p.substr(0, 4))) return Message::kUpcESuppress0;
        upc_e.append(m.substr(0, 4)).append(p.substr(4)).push_back('4');
    } else {
        // P5 must be 5 to 9, because ExpandUpcE would read a final 0 to 4 as one of the first
        // three rules.
        if (!AllZero(p.substr(0, 4)) || p[4] < '5') return Message::kUpcESuppressNone;
        upc_e.append(m).push_back(p[4]);
    }
    // UPC-E keeps the UPC-A check digit unchanged.
    upc_e.push_back(upc_a[11]);
    return kEncoded;
}

Message EncodeUpcE(std::string_view text, LinearSymbol& out) {
    if (!AllDigits(text)) return Message::kUpcELength;
    if (text.size() == 11 || text.size() == 12) {
        // The UPC-A number, its check digit made or checked as for a UPC-A symbol.
        LinearSymbol upc_a;
        // The full UPC-A encode validates the input and settles the check digit; its modules are
        // discarded.
        if (const Message m = EncodeUpcA(text, upc_a); m != kEncoded) return m;
        if (const Message m = SuppressZeros(upc_a.text, out.text); m != kEncoded) return m;
    } else if (text.size() == 7 || text.size() == 8) {
        if (text[0] != '0' && text[0] != '1') return Message::kUpcENumberSystem;
        // The check digit is that of the expanded 11-digit UPC-A number, not of the seven digits
        // themselves.
        const char check = static_cast<char>('0' + Gs1CheckDigit(ExpandUpcE(text.substr(0, 7))));
        if (text.size() == 8 && text[7] != check) return Message::kUpcECheck;
        out.text.assign(text.substr(0, 7));
        out.text.push_back(check);
    } else {
        return Message::kUpcELength;
    }
    // The string is sized to 51 before UpcEModules writes through data().
    out.bits.assign(kUpcEModules, '0');
    UpcEModules(out.text, out.bits.data());
    out.quiet_left = kUpcQuietLeft;
    out.quiet_right = kUpcEQuietRight;
    return kEncoded;
}

}  // namespace informula::barcode
