/*
 * Builds EAN module strings by copying fixed 3-, 5- and 7-module patterns into a caller's buffer;
 * Put returns the advanced pointer so each pattern lands right after the last. EncodeEan13 checks
 * the input, makes or verifies the check digit, sizes the bits to 95 and only then writes them,
 * because the module writers do no bounds checks.
 */
#include "linear/ean.h"

#include <cstring>

#include "linear/ean_tables.h"

namespace informula::barcode {
namespace {

char* Put(char* out, const char* modules, std::size_t n) {
    std::memcpy(out, modules, n);
    return out + n;
}

}  // namespace

int Ean13CheckDigit(std::string_view digits) {
    return Gs1CheckDigit(digits.substr(0, 12));
}

int Ean8CheckDigit(std::string_view digits) {
    return Gs1CheckDigit(digits.substr(0, 7));
}

void Ean13Modules(std::string_view digits, char* out) {
    // The leading digit has no bars; it only picks the sets of digits 2 to 7. For example, 0 gives
    // "LLLLLL", so the left half is all set A.
    const char* parity = kEan13Parity[digits[0] - '0'];
    out = Put(out, kGuard, 3);
    for (int k = 1; k <= 6; ++k) {
        const DigitPatterns& set = parity[k - 1] == 'L' ? kSetA : kSetB;
        out = Put(out, set[digits[k] - '0'], 7);
    }
    out = Put(out, kCentreGuard, 5);
    for (int k = 7; k <= 12; ++k) out = Put(out, kSetC[digits[k] - '0'], 7);
    Put(out, kGuard, 3);
}

void Ean8Modules(std::string_view digits, char* out) {
    out = Put(out, kGuard, 3);
    for (int k = 0; k < 4; ++k) out = Put(out, kSetA[digits[k] - '0'], 7);
    out = Put(out, kCentreGuard, 5);
    for (int k = 4; k < 8; ++k) out = Put(out, kSetC[digits[k] - '0'], 7);
    Put(out, kGuard, 3);
}

Message EncodeEan13(std::string_view text, LinearSymbol& out) {
    // 12 digits get the check digit appended; with 13, the last one must match the computed digit.
    if ((text.size() != 12 && text.size() != 13) || !AllDigits(text)) return Message::kEan13Length;
    const char check = static_cast<char>('0' + Ean13CheckDigit(text));
    if (text.size() == 13 && text[12] != check) return Message::kEan13Check;
    out.text.assign(text.substr(0, 12));
    out.text.push_back(check);
    out.bits.assign(kEan13Modules, '0');
    // Uses out.text, the 13 digits including the check digit, rather than the input, which may
    // have only 12.
    Ean13Modules(out.text, out.bits.data());
    out.quiet_left = kEan13QuietLeft;
    out.quiet_right = kEan13QuietRight;
    return kEncoded;
}

}  // namespace informula::barcode
