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
    // Options (a hash given to Crear) and the full-standard encoders they select.
    kOptionsNotHash,
    kOptionUnknown,
    kOptionNotApplicable,
    kOptionEcc,
    kOptionVersion,
    kOptionMask,
    kOptionEci,
    kOptionSize,
    kOptionShape,
    kOptionAi,
    kQrStandardTooLong,
    kDataMatrixStandardTooLong,
    kDataMatrixSizeTooSmall,
    kOptionLevel,
    kOptionColumns,
    kOptionCompact,
    kOptionUtf8,
    kPdf417TooLong,
    kPdf417ColumnsTooFew,
    kOptionEccPercent,
    kAztecTooLong,
    kMicroQrTooLong,
    kMicroQrNotLatin1,
    kOptionMicroQrVersion,
    kOptionMicroQrEcc,
    kOptionMicroQrMask,
    // GS1 element strings; the ones ending in a space are followed by the AI and a full stop.
    kGs1Syntax,
    kGs1UnknownAi,
    kGs1Length,
    kGs1Format,
    kGs1CheckDigit,
    // UPC, add-ons, Code 39, Codabar, ITF and their options.
    kOptionAddon,
    kOptionCheck,
    kOptionFullAscii,
    kOptionBearer,
    kUpcALength,
    kUpcACheck,
    kUpcELength,
    kUpcECheck,
    kUpcENumberSystem,
    kUpcESuppress000,
    kUpcESuppress00,
    kUpcESuppress0,
    kUpcESuppressNone,
    kCode39Chars,
    kCodabarChars,
    kItfDigits,
    kItf14Length,
    kItf14Check,
    kLinearOtherTooLong,
    kCount,
};

// The texts are plain ASCII (no accents) and end with a full stop; hosts show them as they are.
// ORDER: as Message.
inline constexpr std::array<std::string_view, static_cast<int>(Message::kCount)> kMessages = {
    "Tipo de codigo de barras no soportado.",
    "Contenido de codigo de barras vacio.",
    "EAN-13 debe contener 12 o 13 digitos.",
    "Digito de control EAN-13 no valido.",
    "EAN-8 debe contener 7 u 8 digitos.",
    "Digito de control EAN-8 no valido.",
    "CODE128 admite caracteres ASCII imprimibles.",
    "EAN128 admite ASCII imprimible y separadores GS.",
    "Contenido Data Matrix demasiado largo.",
    "QR admite hasta 271 bytes en esta version.",
    "CODE128 y EAN128 admiten hasta 4096 caracteres.",
    "Las opciones de codigo de barras deben ser un hash.",
    "Opcion de codigo de barras desconocida; se admiten ",
    "Opcion no aplicable a este tipo de codigo: ",
    "La opcion ecc admite L, M, Q o H.",
    "La opcion version admite de 1 a 40.",
    "La opcion mask admite de 0 a 7.",
    "La opcion eci admite true o false.",
    "La opcion size admite un tamano Data Matrix ECC 200: cuadrado de 10x10 a 144x144, o 8x18, 8x32, "
    "12x26, 12x36, 16x36, 16x48.",
    "La opcion shape admite square, rectangle o any.",
    "La opcion ai admite true o false.",
    "El contenido no cabe en un QR de version 40 con el nivel de correccion elegido.",
    "El contenido no cabe en un Data Matrix: hasta 1558 codewords de datos (144x144), 49 en rectangular "
    "(16x48).",
    "El contenido no cabe en el tamano Data Matrix elegido.",
    "La opcion level admite de 0 a 8.",
    "La opcion columns admite de 1 a 30.",
    "La opcion compact admite true o false.",
    "La opcion utf8 admite true o false.",
    "El contenido no cabe en un PDF417 con el nivel de correccion elegido: hasta 928 codewords con la "
    "correccion (925 de datos con el nivel 0).",
    "El contenido no cabe en un PDF417 con las columnas elegidas: hasta 90 filas y 928 codewords.",
    "La opcion eccpercent admite de 5 a 95.",
    "El contenido no cabe en un Aztec de 151x151 (32 capas) con la correccion elegida.",
    "El contenido no cabe en un Micro QR M4 con el nivel de correccion elegido: hasta 35 digitos, 21 "
    "alfanumericos o 15 bytes (M4-L).",
    "Micro QR no admite ECI: el texto debe estar en ISO-8859-1.",
    "La opcion version admite de M1 a M4 (o de 1 a 4) en Micro QR.",
    "La opcion ecc admite L, M o Q en Micro QR (Q solo en M4; M1 solo detecta errores).",
    "La opcion mask admite de 0 a 3 en Micro QR.",
    "Cadena GS1 no valida: cada elemento es un AI entre parentesis seguido de su valor.",
    "AI GS1 desconocido: ",
    "Longitud no valida para el AI GS1 ",
    "Caracteres no validos para el AI GS1 ",
    "Digito de control no valido en el AI GS1 ",
    "La opcion addon admite un texto de 2 o 5 digitos.",
    "La opcion check admite true o false.",
    "La opcion fullascii admite true o false.",
    "La opcion bearer admite true o false.",
    "UPC-A debe contener 11 o 12 digitos.",
    "Digito de control UPC-A no valido.",
    "UPC-E debe contener 7 u 8 digitos, o los 11 o 12 de un UPC-A.",
    "Digito de control UPC-E no valido.",
    "UPC-E admite solo los sistemas de numeracion 0 y 1.",
    "El UPC-A no admite supresion de ceros: con fabricante terminado en 000, 100 o 200 el producto debe ir "
    "de 00000 a 00999.",
    "El UPC-A no admite supresion de ceros: con fabricante terminado en 00 el producto debe ir de 00000 a "
    "00099.",
    "El UPC-A no admite supresion de ceros: con fabricante terminado en 0 el producto debe ir de 00000 a "
    "00009.",
    "El UPC-A no admite supresion de ceros: con fabricante sin cero final el producto debe ir de 00005 a "
    "00009.",
    "CODE39 admite 0-9, A-Z, espacio y - . $ / + %; con fullascii, ASCII de 0 a 127.",
    "CODABAR admite 0-9 y - $ : / . + entre un arranque y una parada A, B, C o D.",
    "ITF admite solo digitos.",
    "ITF-14 debe contener 13 o 14 digitos.",
    "Digito de control ITF-14 no valido.",
    "CODE39, CODABAR e ITF admiten hasta 4096 caracteres.",
};

// The longest text a Code 128 or GS1-128 symbol is made of: the message above names it. Real labels carry a
// few dozen characters; the bound keeps a runaway text from becoming a record of hundreds of megabytes.
inline constexpr std::size_t kMaxLinearText = 4096;

constexpr std::string_view Text(Message m) {
    return kMessages[static_cast<int>(m)];
}

}  // namespace informula::barcode
