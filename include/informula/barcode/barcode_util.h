// TBarcodeUtil: a value and a symbology name in, a barcode description record out.
//
// The record is a hash that a report renderer draws from without knowing any symbology. Its keys (named in
// record_keys.h) are created in the order listed, in one of three forms:
//
//   linear (EAN13, EAN8, CODE128, EAN128; UPCA, UPCE, CODE39, CODABAR, ITF, ITF14)
//     "tipo"                   "barcode"
//     "barcodeTipo"            the canonical name (see NormalizarTipo)
//     "texto"                  EAN: the full digit string with its check digit (13 or 8 digits);
//                              Code 128 / GS1-128: the input text unchanged, separators included;
//                              UPC-A 12 digits, UPC-E 8 (number system, six, check digit); an add-on
//                              follows a blank; Code 39 the input text; Codabar with its start and stop;
//                              ITF the digits encoded (a leading zero, a check digit); ITF-14 14 digits
//     "bits"                   the module string: "1" dark, "0" light, one character per narrowest module,
//                              start pattern to stop pattern, quiet zones excluded; 95 characters for
//                              EAN-13, 67 for EAN-8, 11 per symbol character plus 13 for Code 128
//     "margenIzquierdoModulos" quiet zone on the left in modules: EAN13 11, EAN8 7, Code 128 10, UPC 9,
//                              Code 39, Codabar and ITF 10
//     "margenDerechoModulos"   quiet zone on the right in modules: EAN13 7, EAN8 7, Code 128 10, UPC-A 9,
//                              UPC-E 7, after an add-on 5, Code 39, Codabar and ITF 10
//     "mostrarTexto"           true
//     "soporteModulos"         ITF, ITF14 with bearer bars only: their thickness in modules (5)
//     "soporteMarco"           with "soporteModulos": true when they frame the symbol and its quiet zones
//                              (ITF-14), false when they run above and below the bars (ITF)
//   matrix (DATAMATRIX, QR, PDF417, AZTEC, MICROQR)
//     "tipo", "barcodeTipo", "texto" (the input text unchanged)
//     "matriz"                 the module matrix (see matrix_codes.h); PDF417 holds each of its rows three
//                              times, rows three modules tall, so that square modules draw a readable symbol
//     "margenModulos"          quiet zone on all four sides in modules: DATAMATRIX 1, QR 4, PDF417 2, AZTEC
//     1,
//                              MICROQR 2
//     "mostrarTexto"           true
//   error
//     "tipo" "barcode", "barcodeTipo" "", "texto" "", "error" (one of the messages below); no "mostrarTexto"
//
// A consumer tells an error from a success by the presence of "error". The messages, exactly:
//   "Tipo de codigo de barras no soportado."            the type is not one of the accepted forms
//   "Contenido de codigo de barras vacio."              CODE128, EAN128, DATAMATRIX, QR or PDF417, empty text
//   "EAN-13 debe contener 12 o 13 digitos."             EAN13: another length, or a character not 0-9
//   "Digito de control EAN-13 no valido."               EAN13: 13 digits with a wrong check digit
//   "EAN-8 debe contener 7 u 8 digitos."                EAN8: another length, or a character not 0-9
//   "Digito de control EAN-8 no valido."                EAN8: 8 digits with a wrong check digit
//   "CODE128 admite caracteres ASCII imprimibles."      CODE128: a byte below 32 or above 126
//   "EAN128 admite ASCII imprimible y separadores GS."  EAN128: such a byte other than the separator 29
//   "Contenido Data Matrix demasiado largo."            DATAMATRIX: more than 144 codewords
//   "QR admite hasta 271 bytes en esta version."        QR: more than 271 bytes
//   "CODE128 y EAN128 admiten hasta 4096 caracteres."   CODE128, EAN128: a longer text
//
// Options. Crear takes a third argument, a hash of options; passing one (even an empty hash) selects the
// full-standard encoders, without it every record above stays exactly as described. The keys (named in
// option_keys.h; case does not matter; a nil value counts as absent), each taken only by the symbologies
// named:
//   "ecc"      QR             "L", "M", "Q" or "H", the error-correction level (default L)
//   "version"  QR             the smallest version to use, 1 to 40 (default: the smallest that holds the
//   text) "mask"     QR             0 to 7 forces the data mask (default: the lowest penalty) "eci"      QR,
//   DATAMATRIX, AZTEC, PDF417   true: the text goes out as UTF-8 behind the ECI 26
//                             designator; false: its bytes as they are. Without the key, text outside
//                             ISO-8859-1 (a Windows-1252 byte 0x80-0x9F other than the five C1 controls, such
//                             as the euro sign) gets ECI 26, with or without options; any other text keeps
//                             its record. One rule for the four (src/barcode/eci.h)
//   "eccpercent" AZTEC        5 to 95: check codewords are at least this share of the codewords, and 3 more
//                             (default 23)
// MICROQR takes "ecc" (L, M or Q; without it M1, which only detects errors, may serve, and the highest level
// that fits), "version" (the smallest, 1 to 4 or "M1" to "M4") and "mask" (0 to 3); it has no ECI, so a
// text outside ISO-8859-1 is refused. With or without options it is ISO/IEC 18004 Micro QR in full.
// AZTEC has no classic form: with or without options it is ISO/IEC 24778 in full, compact and full-range
// symbols, the smallest that holds the text.
//   "size"     DATAMATRIX     "RxC", an ECC 200 size such as "144x144" or "8x18" (default: the smallest)
//   "shape"    DATAMATRIX     "square" (default), "rectangle" or "any", for the automatic size
//   "ai"       EAN128, DATAMATRIX   true: the text is a GS1 element string, "(01)09501101530003(10)AB1"
//   "addon"    EAN13, UPCA, UPCE    a text of 2 or 5 digits: the add-on symbol, 9 modules right of the main
//   one "check"    CODE39, ITF    true: the modulo 43 check character (Code 39), the modulo 10 check digit
//   (ITF) "fullascii" CODE39        true: every byte 0 to 127, as one or two symbol characters "bearer" ITF,
//   ITF14     true: bearer bars (see "soporteModulos") "level"    PDF417         the error-correction level 0
//   to 8 (default: the recommended one for the data) "columns"  PDF417         data columns 1 to 30 (default:
//   a symbol about twice as wide as tall) "compact"  PDF417         true: compact PDF417 (no right row
//   indicator, a one-module stop) "utf8"     PDF417         true: the text's bytes are UTF-8 already and go
//   as they are behind ECI 26
// The new linear symbologies follow ISO/IEC 15420 (UPC-A, UPC-E, add-ons; UPC-E zero suppression as in the
// GS1 General Specifications), ISO/IEC 16388 (Code 39), EN 798 (Codabar) and ISO/IEC 16390 (ITF, ITF-14),
// with wide elements 3 modules wide; see src/barcode/linear/ for their rules.
// PDF417 takes options or none alike (ISO/IEC 15438:2015: Text, Byte and Numeric Compaction for the fewest
// codewords, 3 to 90 rows, at most 928 codewords).
// With options, QR serves versions 1 to 40 and levels L to H with numeric, alphanumeric and byte segments
// chosen for the shortest bit stream (ISO/IEC 18004:2015); Data Matrix every ECC 200 size with the ASCII,
// C40, Text, X12, EDIFACT and Base 256 encodations chosen for the fewest codewords (ISO/IEC 16022:2006).
// The record has the same keys; "texto" is still the input text. Further messages: an options value
// that is not a hash, an unknown key, a key the symbology does not take (named), a value out of range
// (the message names the accepted range), data over the capacity of the largest symbol or of the chosen
// size, and GS1 element strings with an unknown AI, a value of the wrong length or characters, or a
// wrong check digit (the AI named). See src/barcode/messages.h for the texts.
//
// The class has no data members: every method is a pure function of its arguments, two calls with equal
// arguments give equal records, and nothing throws on any input (failures are error records).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "informula/barcode/matrix_codes.h"
#include "informula/barcode/option_keys.h"
#include "informula/barcode/record_keys.h"
#include "informula/values/value.h"

namespace informula {

class TBarcodeUtil {
  public:
    // The object itself; there is nothing to initialise.
    static TBarcodeUtil New() noexcept { return TBarcodeUtil{}; }

    // The barcode description record of `value` in the symbology named by `type`. Both arguments may be of
    // any kind; they are turned into texts by ValorAString first (so a number loses any leading zeros it
    // had as digits). Order of the checks: the type, then EAN13 and EAN8 (an empty text gets their length
    // message), then the empty text, then the other symbologies.
    Value Crear(const Value& value, const Value& type) const;
    // The same with options (see above); nil options are the same as none.
    Value Crear(const Value& value, const Value& type, const Value& options) const;

    // The canonical name of a symbology, or "" when the type is not recognised. The type's text keeps only
    // the ASCII letters and digits, upper-cased, and must then be exactly one of:
    //   EAN13 -> "EAN13", EAN8 -> "EAN8", CODE128 -> "CODE128", EAN128 or GS1128 -> "EAN128",
    //   DATAMATRIX -> "DATAMATRIX", QR or QRCODE -> "QR", UPCA or UPC -> "UPCA", UPCE -> "UPCE",
    //   CODE39 or CODE3OF9 -> "CODE39", CODABAR -> "CODABAR", ITF or INTERLEAVED2OF5 -> "ITF", ITF14 ->
    //   "ITF14", PDF417 -> "PDF417", AZTEC or AZTECCODE -> "AZTEC", MICROQR or MICROQRCODE -> "MICROQR".
    // So "ean-13", "GS1-128", "Code 128", "Data Matrix" and "QR-Code" are accepted; "128", "EAN", "QR2" are
    // not.
    std::string NormalizarTipo(const Value& type) const;

    // The keys an options hash may hold, comma-separated, in the order the unknown-key message names them.
    static std::string ClavesDeOpciones();
    // The error text Crear would answer for `type` and `options` before it reads the value (an unknown
    // type, an option it does not take or out of its range); empty when they are fine.
    std::string ComprobarOpciones(const Value& type, const Value& options) const;

  private:
    // One row per symbology: its names, the options it takes and how its record is made (barcode_util.cpp).
    struct Simbologia;
    static std::span<const Simbologia> Simbologias();
    // The symbology named by `type`, or nullptr.
    const Simbologia* BuscarSimbologia(const Value& type) const;
    // EAN-13 (ISO/IEC 15420): 12 digits get their check digit appended; 13 digits must carry the right one.
    Value CrearEAN13(std::string_view text) const;
    // Check digit of the first 12 digits: weights 1, 3, 1, 3, ... from the left; (10 - sum mod 10) mod 10.
    int DigitoControlEAN13(std::string_view text) const;
    // EAN-8 (ISO/IEC 15420): 7 digits get their check digit appended; 8 digits must carry the right one.
    Value CrearEAN8(std::string_view text) const;
    // Check digit of the first 7 digits: weights 3, 1, 3, 1, ... from the left; (10 - sum mod 10) mod 10.
    int DigitoControlEAN8(std::string_view text) const;
    // Code 128 (gs1 false) or GS1-128 (gs1 true) record of a non-empty text.
    Value CrearCode128(std::string_view text, bool gs1) const;
    // Module string of Code 128 with only code sets B and C (see src/barcode/linear/code128.h for the
    // switching rules), or "" when a byte cannot be encoded.
    std::string Code128Bits(std::string_view text, bool gs1) const;
    // Number of consecutive ASCII digits from the 1-based position on; 0 past the end.
    std::int64_t DigitRun(std::string_view text, std::int64_t position) const;
    // Modules of a width pattern: odd-positioned widths are bars ("1"), even-positioned ones spaces ("0").
    std::string PatternBits(std::string_view widths) const;
    // 95-module string of a 13-digit text.
    std::string Ean13Bits(std::string_view digits) const;
    // 67-module string of an 8-digit text.
    std::string Ean8Bits(std::string_view digits) const;
    // The error record carrying `message`.
    Value Error(std::string_view message) const;
    // Nil "", a text itself, an integral-valued number its plain digits, any other number its default
    // number text trimmed, true "1", false "", any other value its display text trimmed.
    std::string ValorAString(const Value& value) const;
    // True when the text is not empty and every byte is "0" to "9".
    bool EsDigitos(std::string_view text) const;
    // Only the bytes "0"-"9", "A"-"Z" and "a"-"z", in their order.
    std::string SoloLetrasNumerosAscii(std::string_view text) const;
};

// The text a renderer prints under a symbol: the "texto" of a barcode record (a hash whose "tipo" is
// "barcode") that carries no "error"; nullptr for any other value.
const std::string* BarcodeHumanText(const Value& value);

}  // namespace informula
