// Fuzz target: the barcode records and the two matrix encoders.
//
// The first byte picks the symbology (its low three bits), whether the matrix encoders are also called
// directly (its high bit) and whether an options hash goes with the value (bit 6: the next three bytes
// choose the options, see OptionsOf); the rest is the content. Kind 6 takes the type name from the content
// itself (up to the first '|'), kind 7 hands the content over as a number, the way a formula passes a numeric
// field. Every record is checked against the shape barcode_util.h promises, every matrix against the one
// matrix_codes.h promises; a mismatch traps so that the fuzzer keeps the input. The libFuzzer build skips
// inputs longer than kMaxInputBytes, which still reaches every symbology's length limit (the longest is
// Code 128's 4096 characters).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "informula/barcode.h"
#include "informula/values.h"
#include "input_lines.h"

namespace {

using namespace informula;

// scripts/fuzz reads the cap from this line for -max_len.
constexpr std::size_t kMaxInputBytes = 4160;

[[noreturn]] void Fail(const char* what, std::string_view content) {
    std::fprintf(stderr, "%s (content of %zu bytes)\n", what, content.size());
    __builtin_trap();
}

bool IsModuleText(std::string_view s) {
    return s.find_first_not_of("01") == std::string_view::npos;
}

// Rows of n texts of n modules each; n itself is checked by the caller.
std::size_t CheckSquare(const Array& matrix, std::string_view content) {
    const std::size_t n = matrix.Len();
    for (const Value& row : matrix.items) {
        if (!row.IsText() || row.AsText().size() != n || !IsModuleText(row.AsText()))
            Fail("matrix row is not a text of n modules", content);
    }
    return n;
}

// Codewords of the ASCII encodation: a pair of digits is one, a byte of 128 or more two, any other one.
std::size_t DataMatrixCodewords(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t k = 0; k < text.size(); ++count) {
        const auto c = static_cast<unsigned char>(text[k]);
        const bool pair =
            k + 1 < text.size() && c >= '0' && c <= '9' && text[k + 1] >= '0' && text[k + 1] <= '9';
        if (c >= 128) ++count;
        k += pair ? 2 : 1;
    }
    return count;
}

void CheckQr(const ArrayPtr& matrix, std::string_view text) {
    const std::size_t n = CheckSquare(*matrix, text);
    if ((n == 0) != (text.size() > static_cast<std::size_t>(kQrMaxBytes)))
        Fail("QR: empty iff too long", text);
    if (n != 0 && (n < 21 || n > 57 || (n - 21) % 4 != 0)) Fail("QR: not a version 1-10 size", text);
}

void CheckDataMatrix(const ArrayPtr& matrix, std::string_view text) {
    const std::size_t n = CheckSquare(*matrix, text);
    const bool too_long = DataMatrixCodewords(text) > static_cast<std::size_t>(kDataMatrixMaxCodewords);
    if ((n == 0) != too_long) Fail("Data Matrix: empty iff too many codewords", text);
    static constexpr std::size_t kSizes[] = {10, 12, 14, 16, 18, 20, 22, 24, 26, 32, 36, 40, 44};
    bool known = n == 0;
    for (std::size_t s : kSizes) known = known || n == s;
    if (!known) Fail("Data Matrix: not a square symbol size", text);
}

// Rows of equal width made of modules, in one of the sizes the full standards know: QR versions 1 to 40,
// Data Matrix ECC 200 squares and rectangles.
void CheckFullMatrix(const Array& matrix, bool qr, std::string_view content) {
    const std::size_t rows = matrix.Len();
    const std::size_t cols = rows == 0 || !matrix.items[0].IsText() ? 0 : matrix.items[0].AsText().size();
    for (const Value& row : matrix.items)
        if (!row.IsText() || row.AsText().size() != cols || !IsModuleText(row.AsText()))
            Fail("matrix rows of unequal width or not modules", content);
    if (qr) {
        if (rows != cols || rows < 21 || rows > 177 || (rows - 21) % 4 != 0)
            Fail("QR: not a version 1-40 size", content);
        return;
    }
    static constexpr std::size_t kSquares[] = {10, 12, 14, 16, 18, 20, 22, 24, 26,  32,  36,  40,
                                               44, 48, 52, 64, 72, 80, 88, 96, 104, 120, 132, 144};
    static constexpr std::pair<std::size_t, std::size_t> kRectangles[] = {{8, 18},  {8, 32},  {12, 26},
                                                                          {12, 36}, {16, 36}, {16, 48}};
    bool known = false;
    for (std::size_t s : kSquares) known = known || (rows == s && cols == s);
    for (const auto& [r, c] : kRectangles) known = known || (rows == r && cols == c);
    if (!known) Fail("Data Matrix: not an ECC 200 size", content);
}

void CheckRecord(const Value& record, std::string_view content, bool full) {
    if (!record.IsHash()) Fail("record is not a hash", content);
    const Hash& h = record.AsHash();
    const Value* tipo = h.Find("tipo");
    const Value* canonical = h.Find("barcodeTipo");
    const Value* texto = h.Find("texto");
    if (!tipo || !tipo->IsText() || tipo->AsText() != "barcode") Fail("record without tipo barcode", content);
    if (!canonical || !canonical->IsText() || !texto || !texto->IsText()) Fail("record head", content);

    if (const Value* error = h.Find("error")) {
        if (!error->IsText() || error->AsText().empty() || !canonical->AsText().empty() ||
            h.Has("mostrarTexto"))
            Fail("error record shape", content);
        return;
    }
    const std::string& kind = canonical->AsText();
    if (kind == "QR" || kind == "DATAMATRIX") {
        const Value* matrix = h.Find("matriz");
        if (!matrix || !matrix->IsArray() || matrix->AsArray().Len() == 0)
            Fail("matrix record without matrix", content);
        if (full)
            CheckFullMatrix(matrix->AsArray(), kind == "QR", content);
        else if (kind == "QR")
            CheckQr(matrix->ArrayRef(), texto->AsText());
        else
            CheckDataMatrix(matrix->ArrayRef(), texto->AsText());
        return;
    }
    if (const Value* matrix = h.Find("matriz")) {
        // The other matrix symbologies (PDF417, Aztec, Micro QR): rows of modules, all of one length.
        if (!matrix->IsArray() || matrix->AsArray().Len() == 0) Fail("matrix record without matrix", content);
        const std::vector<Value>& rows = matrix->AsArray().items;
        for (const Value& row : rows)
            if (!row.IsText() || !IsModuleText(row.AsText()) ||
                row.AsText().size() != rows[0].AsText().size())
                Fail("matrix rows of modules, all of one length", content);
        return;
    }
    const Value* bits = h.Find("bits");
    if (!bits || !bits->IsText() || !IsModuleText(bits->AsText()))
        Fail("linear record without module string", content);
    const std::size_t modules = bits->AsText().size();
    if (kind == "EAN13" && (modules != 95 || texto->AsText().size() != 13)) Fail("EAN-13 shape", content);
    if (kind == "EAN8" && (modules != 67 || texto->AsText().size() != 8)) Fail("EAN-8 shape", content);
    if ((kind == "CODE128" || kind == "EAN128") && (modules < 13 + 11 || (modules - 13) % 11 != 0))
        Fail("Code 128 shape", content);
}

// Four bytes of options: every key, in range or out of it, and now and then a key the symbology does
// not take, so that the errors are reached as well as the encoders.
Value OptionsOf(const std::uint8_t* bytes) {
    static constexpr const char* kLevels[] = {"L", "M", "Q", "H", "X"};
    static constexpr const char* kSizes[] = {"10x10", "8x18",    "12x26", "16x48",
                                             "52x52", "144x144", "9x9",   "18x8"};
    static constexpr const char* kShapes[] = {"square", "rectangle", "any", "round"};
    HashPtr options = MakeHash();
    const std::uint8_t a = bytes[0], b = bytes[1], c = bytes[2];
    if (a & 1) options->Set("ecc", Value(kLevels[(a >> 1) % 5]));
    if (a & 8) options->Set("version", Value(b % 42));   // 0 and 41 are out of range
    if (a & 16) options->Set("mask", Value(c % 9 - 1));  // -1 and 8 are out of range
    if (a & 32) options->Set("eci", Value((c & 16) != 0));
    if (a & 64) options->Set(b & 128 ? "size" : "shape", Value(b & 128 ? kSizes[c % 8] : kShapes[c % 4]));
    if (a & 128) options->Set("ai", Value(true));
    static constexpr const char* kAddons[] = {"12", "52495", "123", "1a"};  // the last two are refused
    if (c & 32) options->Set("addon", Value(kAddons[b % 4]));
    if (c & 64) options->Set("check", Value(true));
    if (c & 128) options->Set(b & 1 ? "fullascii" : "bearer", Value(true));
    const std::uint8_t d = bytes[3];
    if (d & 1)
        options->Set("level", Value(static_cast<int>(d >> 4) - 2));  // -2, -1 and 9 on are out of range
    if (d & 2) options->Set("columns", Value(static_cast<int>(d >> 3) % 34));  // 0, 31 on are out of range
    if (d & 4) options->Set(d & 8 ? "compact" : "utf8", Value(true));
    if (d & 64)
        options->Set("eccpercent", Value(static_cast<int>(b) % 100));  // 0-4 and 96 on are out of range
    return Value(std::move(options));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || informula::fuzz::OverCap(size, kMaxInputBytes)) return 0;
    const std::uint8_t selector = data[0];
    const bool full = (selector & 0x40) != 0 && size >= 5;
    const Value options = full ? OptionsOf(data + 1) : Value();
    const std::size_t skip = full ? 5 : 1;
    const std::string_view content(reinterpret_cast<const char*>(data + skip), size - skip);

    // Spellings a host might use; NormalizarTipo accepts them all.
    static constexpr std::string_view kTypes[] = {"EAN13",   "ean-8",  "Code 128", "GS1-128", "Data Matrix",
                                                  "QR-Code", "UPC-A",  "UPC-E",    "Code 39", "Codabar",
                                                  "ITF",     "ITF-14", "PDF417",   "Aztec",   "Micro QR"};
    const TBarcodeUtil util = TBarcodeUtil::New();
    const int kind = selector & 7;
    Value record;
    if (full) {
        // With options, a fourth selector bit reaches the types beyond the classic six.
        record = util.Crear(Value(content),
                            Value(kTypes[(kind | (selector >> 3 & 1) << 3) % std::size(kTypes)]), options);
    } else if (kind < 6) {
        record = util.Crear(Value(content), Value(kTypes[kind]));
    } else if (kind == 6) {
        const std::size_t bar = content.find('|');
        const std::string_view type = bar == std::string_view::npos ? content : content.substr(0, bar);
        const std::string_view rest =
            bar == std::string_view::npos ? std::string_view() : content.substr(bar + 1);
        record = util.Crear(Value(rest), Value(type));
    } else {
        record = util.Crear(Value(TextToNumber(content)), Value(kTypes[(selector >> 3) % 6]));
    }
    CheckRecord(record, content, full);

    if (selector & 0x80) {
        CheckQr(KVNEXQRMATRIX(content), content);
        CheckDataMatrix(KVNEXDATAMATRIX(content), content);
    }
    return 0;
}
