// The fixed messages of the barcode error records, in one table keyed by id.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace informula::barcode {

// ORDER: kMessages below follows this enumeration.
enum class Message {
    kUnsupportedType,
    kEmptyContent,
    kEan13Length,
    kEan13Check,
    kEan8Length,
    kEan8Check,
    kCode128Bytes,
    kGs1Bytes,
    kDataMatrixTooLong,
    kQrTooLong,
    kLinearTooLong,
    kCount,
};

// The texts are plain ASCII (no accents) and end with a full stop; hosts show them as they are.
// ORDER: as Message.
inline constexpr std::array<std::string_view, static_cast<int>(Message::kCount)> kMessages = {
    "Tipo de codigo de barras no soportado.",       "Contenido de codigo de barras vacio.",
    "EAN-13 debe contener 12 o 13 digitos.",        "Digito de control EAN-13 no valido.",
    "EAN-8 debe contener 7 u 8 digitos.",           "Digito de control EAN-8 no valido.",
    "CODE128 admite caracteres ASCII imprimibles.", "EAN128 admite ASCII imprimible y separadores GS.",
    "Contenido Data Matrix demasiado largo.",       "QR admite hasta 271 bytes en esta version.",
    "CODE128 y EAN128 admiten hasta 4096 caracteres.",
};

// The longest text a Code 128 or GS1-128 symbol is made of: the message above names it. Real labels carry a
// few dozen characters; the bound keeps a runaway text from becoming a record of hundreds of megabytes.
inline constexpr std::size_t kMaxLinearText = 4096;

constexpr std::string_view Text(Message m) {
    return kMessages[static_cast<int>(m)];
}

}  // namespace informula::barcode
