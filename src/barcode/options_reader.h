// The options hash of a barcode, read into typed settings or refused with the message naming the limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "barcode_options.h"
#include "informula/values/containers.h"
#include "messages.h"

namespace informula::barcode {

// One bit per option key, so a symbology can state the keys it takes as one mask.
enum OptionKey : std::uint32_t {
    kKeyEcc = 1u << 0,
    kKeyVersion = 1u << 1,
    kKeyMask = 1u << 2,
    kKeyEci = 1u << 3,
    kKeySize = 1u << 4,
    kKeyShape = 1u << 5,
    kKeyAi = 1u << 6,
    kKeyAddon = 1u << 7,
    kKeyCheck = 1u << 8,
    kKeyFullAscii = 1u << 9,
    kKeyBearer = 1u << 10,
    kKeyLevel = 1u << 11,
    kKeyColumns = 1u << 12,
    kKeyCompact = 1u << 13,
    kKeyUtf8 = 1u << 14,
    kKeyEccPercent = 1u << 15,
};

struct Options {
    QrOptions qr;
    DataMatrixOptions dm;
    LinearOptions linear;
    Pdf417Options pdf417;
    AztecOptions aztec;
    // The eci key: always or never; unset, the symbol decides by the text (see eci.h).
    std::optional<bool> eci;
    bool ai = false;          // the value is a GS1 element string with parenthesised AIs
    std::uint32_t given = 0;  // the keys present, OptionKey bits
};

struct OptionsReading {
    Options options;
    Message error = Message::kCount;  // kCount when every option was read
    std::string key;                  // the key an error concerns, as the host wrote it
    bool ok() const { return error == Message::kCount; }
};

// Keys are matched without regard to ASCII case; a nil value counts as an absent key. A key outside
// `accepted` (OptionKey bits: the keys the symbology takes) is refused by name. Each value must have its
// key's kind: "ecc" a text L, M, Q or H; "version" a whole number 1 to 40 or a text "M1" to "M4"; "mask"
// 0 to 7; "eci" and "ai" logicals; "size" a text "RxC" naming an ECC 200 size; "shape" square, rectangle
// or any; "addon" a text of 2 or 5 digits (a number would lose its leading zeros); "check", "fullascii" and
// "bearer" logicals; "level" 0 to 8; "columns" 1 to 30; "compact" and "utf8" logicals; "eccpercent" a whole
// number 5 to 95.
OptionsReading ReadOptions(const Hash& options, std::uint32_t accepted);

// The error text of a refused reading, as the record shows it.
std::string ErrorText(const OptionsReading& reading);

// Every option key in the table's order, joined by ", " and by `last_separator` before the last.
std::string KeyList(std::string_view last_separator);

}  // namespace informula::barcode
