// The keys of the barcode description record, named once: TBarcodeUtil and the formula function Barcode
// write them; the pictures, the report outputs, the command line and the Python module read them. What each
// holds, and in which of the record's forms, is told in barcode_util.h.
#pragma once

#include <string_view>

namespace informula::barcode_record {

// Every record: the kind that marks a value as a barcode record, the symbology, the text.
inline constexpr std::string_view kTipo = "tipo";
inline constexpr std::string_view kTipoBarcode = "barcode";  // the value under kTipo
inline constexpr std::string_view kBarcodeTipo = "barcodeTipo";
inline constexpr std::string_view kTexto = "texto";
// Linear symbols.
inline constexpr std::string_view kBits = "bits";
inline constexpr std::string_view kMargenIzquierdoModulos = "margenIzquierdoModulos";
inline constexpr std::string_view kMargenDerechoModulos = "margenDerechoModulos";
inline constexpr std::string_view kSoporteModulos = "soporteModulos";
inline constexpr std::string_view kSoporteMarco = "soporteMarco";
// Matrix symbols.
inline constexpr std::string_view kMatriz = "matriz";
inline constexpr std::string_view kMargenModulos = "margenModulos";
// Every symbol.
inline constexpr std::string_view kMostrarTexto = "mostrarTexto";
// An error record: its presence tells an error from a symbol.
inline constexpr std::string_view kError = "error";

}  // namespace informula::barcode_record
