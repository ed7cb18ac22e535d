// The inputs of the barcode benchmarks, shared by bench_barcode and the side-by-side peer comparison so
// that both measure the same work.
#pragma once

#include <string>

namespace bench_barcode {

// Lower-case prose: outside the numeric and alphanumeric sets, so every QR encoder uses byte mode.
inline std::string QrText(std::size_t n) {
    static const std::string prose =
        "the quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs! "
        "how vexingly quick daft zebras jump, sphinx of black quartz: judge my vow. ";
    std::string s;
    while (s.size() < n) s += prose;
    s.resize(n);
    return s;
}

inline const std::string kDataMatrixDigits = "123456789012";                   // 12 digits
inline const std::string kDataMatrixMixed = "Lot A-2024/07 qty=15 ref#88391";  // 30 mixed characters
inline std::string DataMatrixLetters() {                                       // 144 letters
    std::string s;
    for (int i = 0; i < 144; ++i) s.push_back(static_cast<char>((i % 2 ? 'a' : 'A') + i % 26));
    return s;
}

inline const std::string kAztecShort = "Lot A-2024/07 qty=15";  // 20 characters, three sets
inline const std::string kAztecUrl =                            // 100 characters of a URL
    "https://invoices.example.com/verify?id=2024-000123&total=1250.00&currency=EUR&sig=Zq7xKp0aB9Lm3Rt0k1";
inline std::string AztecMixed() {  // 500 characters: prose, digits, punctuation, a few bytes above 127
    static const std::string part =
        "Invoice 2024/000123: 15 x Widget (ref. AB-77), 12.50 EUR each; caf\xE9. ";
    std::string s;
    while (s.size() < 500) s += part;
    s.resize(500);
    return s;
}

// Micro QR at the three sizes a label meets: digits (M2), an alphanumeric reference (M3), bytes (M4).
inline const std::string kMicroQrDigits = "20240715";
inline const std::string kMicroQrRef = "LOT A-2024/07";
inline const std::string kMicroQrBytes = "Lot a-2024 q15";

inline const std::string kEan13 = "590123412345";            // 12 digits: the check digit is computed
inline const std::string kEan8 = "9638507";                  // 7 digits
inline const std::string kCode128 = "ABC-1234567890-xy/98";  // 20 characters, one run of 10 digits
inline const std::string kUpcA = "03600029145";              // 11 digits: the check digit is computed
inline const std::string kUpcE = "0425261";                  // number system and six digits
inline const std::string kEanAddon = "52495";                // a 5-digit add-on after kEan13
inline const std::string kCode39 = "CODE-39 1234567890/AB";  // 21 characters
inline const std::string kCodabar = "A1234567890-$:/.+B";    // 16 characters between start and stop
inline const std::string kItf = "12345678901234567890";      // 20 digits
inline const std::string kItf14 = "1540014128876";           // 13 digits: the check digit is computed
// 120 characters of an invoice line: letters of both cases, punctuation and digit runs of every length.
inline const std::string kPdf417Invoice =
    "INV-2024-000731|Cliente: Ferreteria Lopez S.L.|NIF B12345678|Total 1234.56 EUR|IBAN "
    "ES7921000813610123456789|";

}  // namespace bench_barcode
