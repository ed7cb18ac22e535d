/*
 * Builds the fixed workload the threads check compares: a twelve-line report evaluated record by
 * record through a freshly made TEvaluadorFormulas, then two lists of barcodes made through one
 * TBarcodeUtil. Each computed value becomes a Result holding a label, a byte-exact fingerprint,
 * whether it looks like an error and whether an error was wanted. RunReport needs its call order:
 * Create before use, the host function Iva defined before any formula calls it, the execution
 * state set before each record's formulas, and the last error read before End. Results are
 * appended in a fixed order, so two runs can be compared position by position.
 */
#include "workload.h"

#include <bit>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "informula/barcode/barcode_util.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/values.h"

namespace informula::threads_check {
namespace {

// ---- fingerprints ----

void AppendHex(std::string& out, std::uint64_t bits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Sixteen hex digits, most significant nibble first and zero-padded, so the field has a fixed
    // width; bits 0x1F give "000000000000001f".
    for (int shift = 60; shift >= 0; shift -= 4) out += kDigits[(bits >> shift) & 15];
}

// Writes the kind code first, then a kind-specific body. Containers recurse, closing each item
// with ',' and each hash entry with ';', so empty and nested containers stay distinct.
void AppendFingerprint(std::string& out, const Value& v) {
    out += v.KindCode();
    switch (v.kind()) {
        case Kind::Nil:
            break;
        case Kind::Logical:
            out += v.AsLogical() ? 'T' : 'F';
            break;
        case Kind::Number: {
            // The text shows the value readably; the bits catch what the text rounds away.
            const Number& n = v.AsNumber();
            // Nature, trimmed text and width are written for every number; only non-integral
            // numbers also carry the raw double bits and their places.
            out += n.integral ? "i" : "d";
            out += TrimmedNumberText(n);
            if (!n.integral) {
                out += '#';
                AppendHex(out, std::bit_cast<std::uint64_t>(n.d));
                out += 'p' + std::to_string(n.places);
            }
            out += 'w' + std::to_string(n.width);
            break;
        }
        case Kind::Text:
            // The length prefix keeps text that contains separator characters from being read as
            // part of the surrounding structure.
            out += std::to_string(v.AsText().size()) + ':' + v.AsText();
            break;
        case Kind::Date:
            out += std::to_string(v.DayNumber());
            break;
        case Kind::Timestamp:
            out += std::to_string(v.DayNumber()) + '/' + std::to_string(v.Millis());
            break;
        case Kind::Array:
            out += '[';
            for (const Value& item : v.AsArray().items) {
                AppendFingerprint(out, item);
                out += ',';
            }
            out += ']';
            break;
        case Kind::Hash:
            out += '{';
            for (const Hash::Entry& e : v.AsHash()) {
                AppendFingerprint(out, e.key);
                out += "=>";
                AppendFingerprint(out, e.value);
                out += ';';
            }
            out += '}';
            break;
        case Kind::Object:
            // Objects are told apart only by their class name.
            out += v.ObjectRef()->ClassName();
            break;
    }
}

// An evaluator's error text, or a barcode record that reports an error.
bool IsError(const Value& v) {
    // Text counts as an error when it is at least two bytes long, starts with '[' and ends with
    // ']'; a hash counts when it has an "error" key.
    if (v.IsText()) return v.AsText().size() >= 2 && v.AsText().front() == '[' && v.AsText().back() == ']';
    return v.IsHash() && v.AsHash().Has("error");
}

void Record(std::vector<Result>& out, std::string label, const Value& v, bool errorExpected = false) {
    // errorExpected defaults to false, so any error-shaped result is unexpected unless the caller
    // says otherwise.
    out.push_back({std::move(label), Fingerprint(v), IsError(v), errorExpected});
}

// ---- the report ----

struct Line {
    const char* familia;
    const char* articulo;
    const char* nombre;  // Windows-1252
    double precio;
    std::int64_t cantidad;
    // Month and day of a date in 2024.
    int mes, dia;
    const char* ean;  // 12 digits: EAN-13 appends the check digit
};

// Five groups over three pages; names with Spanish letters so that case mapping and collation take part.
// clang-format off
constexpr Line kLines[] = {
    {"A", "A-100", "Tornillo hexagonal", 0.35, 100, 1, 15, "400638133393"},
    {"A", "A-101", "Tuerca M6",          0.12, 250, 1, 18, "501234567890"},
    {"A", "A-102", "Arandela plana",     0.05, 500, 2,  2, "590123412345"},
    {"B", "B-200", "\xD1" "and\xFA de peluche", 12.50, 3, 2, 29, "841000000001"},
    {"B", "B-201", "Cami\xF3n gr\xFA" "a", 24.90, 1, 3, 31, "843700000125"},
    {"C", "C-300", "Ping\xFC" "ino",   8.75,   4, 4, 30, "761234567890"},
    {"C", "C-301", "Ca\xF1" "a de pescar", 31.00, 2, 5, 1, "978020137962"},
    {"C", "C-302", "Se\xF1" "uelo",    2.40,  12, 6, 15, "300000000017"},
    {"D", "D-400", "\xC1lbum de fotos", 15.95, 1, 7, 4, "123456789012"},
    {"D", "D-401", "Cuaderno A4",       1.99, 20, 8, 20, "000000000000"},
    {"E", "E-500", "Pa\xF1uelo",        3.25,  6, 11, 11, "999999999999"},
    {"E", "E-501", "Bol\xED" "grafo",   0.80, 50, 12, 31, "480000000000"},
};
// clang-format on
constexpr std::int64_t kLinesPerPage = 4;
constexpr std::int64_t kLineCount = static_cast<std::int64_t>(std::size(kLines));
// Rounds up: 12 lines at 4 per page give (12 + 3) / 4 = 3 pages.
constexpr std::int64_t kPageCount = (kLineCount + kLinesPerPage - 1) / kLinesPerPage;

std::int64_t PageOf(std::int64_t index) {
    // Takes a zero-based line index: index 3 is on page 1, index 4 on page 2 and index 11 on page
    // 3.
    return 1 + index / kLinesPerPage;
}

// What a report prints for each record: conditions and branches, running sums over the detail rows,
// neighbouring records, group breaks, pages, prompts, formula variables, number and date pictures, text
// functions, a host function and barcodes.
constexpr std::string_view kFormulas[] = {
    "IIF(OMEMQUERY.PRECIO > 10, 'caro', 'barato')",
    "IIF(OMEMQUERY.FAMILIA == 'A' .AND. OMEMQUERY.CANTIDAD >= 250, OMEMQUERY.PRECIO, 0)",
    "IF(IsLastRecord(), 'fin', 'sigue')",
    "Sum(OMEMQUERY.CANTIDAD)",
    "Sum(OMEMQUERY.PRECIO * OMEMQUERY.CANTIDAD)",
    "Sum(IIF(OMEMQUERY.FAMILIA == 'B' .OR. OMEMQUERY.FAMILIA == 'C', OMEMQUERY.CANTIDAD, 0))",
    "Previous(OMEMQUERY.FAMILIA)",
    "Previous(OMEMQUERY.PRECIO)",
    "Next(OMEMQUERY.ARTICULO)",
    "GroupChanged(OMEMQUERY.FAMILIA)",
    "IIF(GroupChanged(OMEMQUERY.FAMILIA), 'Familia ' + OMEMQUERY.FAMILIA, '')",
    "RecNo()",
    "RecCount()",
    "IsFirstRecord()",
    "Page()",
    "PageBy(OMEMQUERY.FAMILIA)",
    "TotalPagesBy(OMEMQUERY.FAMILIA)",
    "LastPageBy(OMEMQUERY.FAMILIA)",
    "AskString('CLIENTE', 'Cliente', 'Contado')",
    "ProjectPath()",
    "VAR.IMPORTE",
    "Str(VAR.IMPORTE, 10, 2)",
    "VAR.ETIQUETA + ' ' + Str(RecNo(), 3)",
    "Transform(OMEMQUERY.PRECIO * OMEMQUERY.CANTIDAD, '@E 999,999.99')",
    "Transform(OMEMQUERY.PRECIO, '999,999.99')",
    "Transform(OMEMQUERY.FECHA, '99/99/9999')",
    "DToC(OMEMQUERY.FECHA)",
    "DToC(AddDays(OMEMQUERY.FECHA, 30))",
    "Year(OMEMQUERY.FECHA) * 100 + Month(OMEMQUERY.FECHA)",
    "OMEMQUERY.PRECIO / 3",
    "Upper(OMEMQUERY.NOMBRE)",
    "Lower(OMEMQUERY.NOMBRE)",
    "Left(OMEMQUERY.NOMBRE, 4) + '.' + Right(OMEMQUERY.ARTICULO, 3)",
    "SubStr(OMEMQUERY.NOMBRE, 3, 5)",
    "Len(AllTrim('  ' + OMEMQUERY.NOMBRE + '  '))",
    "StrTran(Lower(OMEMQUERY.NOMBRE), 'a', 'o')",
    "At('a', OMEMQUERY.NOMBRE)",
    "OMEMQUERY.NOMBRE > 'M'",
    "Iva(OMEMQUERY.PRECIO)",
    "Transform(Iva(OMEMQUERY.PRECIO * OMEMQUERY.CANTIDAD, 10), '@E 999,999.99')",
    "Barcode(OMEMQUERY.EAN, 'EAN13')",
    "Barcode(Left(OMEMQUERY.EAN, 7), 'EAN-8')",
    "Barcode(OMEMQUERY.ARTICULO + ' x' + Str(OMEMQUERY.CANTIDAD, 4), 'Code 128')",
    "Barcode('(01)' + OMEMQUERY.EAN, 'GS1-128')",
    "Barcode(VAR.ETIQUETA + ' ' + OMEMQUERY.NOMBRE, 'Data Matrix')",
    "Barcode('https://example.com/art/' + OMEMQUERY.ARTICULO, 'QR')",
};
// The print condition, evaluated through EvaluarCondicion once per record after the formulas.
constexpr std::string_view kCondicion = "OMEMQUERY.CANTIDAD > 100 .OR. OMEMQUERY.FAMILIA == 'B'";

// IVA(base [, rate]): the base plus its tax, 21% by default; the host function every thread defines.
Value Iva(std::span<const Value> args) {
    // A missing or non-numeric base counts as 0 and a missing or non-numeric rate as 21, so
    // Iva(10) gives 12.10 and Iva(10, 10) gives 11.00, both as decimals with two places.
    const double base = args.empty() || !args[0].IsNumber() ? 0 : args[0].AsNumber().AsDouble();
    const double rate = args.size() < 2 || !args[1].IsNumber() ? 21 : args[1].AsNumber().AsDouble();
    return Value::Dec(base * (1 + rate / 100), 2);
}

Value RecordTable(const Line& l) {
    // Field names are qualified with the table name; the two VAR entries hold formula text for the
    // evaluator to resolve, not values.
    return Value(MakeHash({
        {"OMEMQUERY.FAMILIA", l.familia},
        {"OMEMQUERY.ARTICULO", l.articulo},
        {"OMEMQUERY.NOMBRE", l.nombre},
        {"OMEMQUERY.PRECIO", Value::Dec(l.precio, 2)},
        {"OMEMQUERY.CANTIDAD", l.cantidad},
        {"OMEMQUERY.FECHA", Value::Date(JulianDayNumber(2024, l.mes, l.dia))},
        {"OMEMQUERY.EAN", l.ean},
        // Formula variables: resolved once per execution state, through the resolved-variable cache.
        {"VAR.IMPORTE", "OMEMQUERY.PRECIO * OMEMQUERY.CANTIDAD"},
        {"VAR.ETIQUETA", "OMEMQUERY.FAMILIA + '-' + OMEMQUERY.ARTICULO"},
    }));
}

// The pages on which each group prints, as a host knows them after its first pass.
Value PagesByGroup() {
    auto map = MakeHash();
    // Every line appends its page, duplicates included, so family A gets [1,1,1], B [1,2], C
    // [2,2,2], D [3,3] and E [3,3]; keys appear in order of first occurrence.
    for (std::int64_t i = 0; i < kLineCount; ++i) {
        const std::string_view key = kLines[i].familia;
        if (!map->Has(key)) map->Set(key, Value(MakeArray()));
        map->Find(key)->AsArray().Append(PageOf(i));
    }
    return Value(map);
}

Value StateAt(const std::vector<Value>& records, std::int64_t i, const Value& pages) {
    // Indexes outside the lines give an empty hash, so the first record has an empty previous
    // record and the last an empty next one.
    const auto at = [&](std::int64_t k) {
        return k >= 0 && k < kLineCount ? records[static_cast<std::size_t>(k)] : Value::NewHash();
    };
    return Value(MakeHash({
        {"nPaginaActual", PageOf(i)},
        {"nTotalPaginas", kPageCount},
        {"nIndiceRegistro", i},
        {"nTotalRegistros", kLineCount},
        {"hRegistroAnterior", at(i - 1)},
        {"hRegistroSiguiente", at(i + 1)},
        {"hPaginacionPorClave", pages},
    }));
}

void RunReport(std::vector<Result>& out) {
    std::vector<Value> records;
    // The detail rows are the same record values the per-record states use.
    auto detail = MakeArray();
    for (const Line& l : kLines) {
        records.push_back(RecordTable(l));
        detail->Append(records.back());
    }
    const Value options(MakeHash({
        {"aRegistrosDetalleRuntime", Value(detail)},
        {"hAskStringValues", Value(MakeHash({{"CLIENTE",
                                              "Ferreter\xED"
                                              "a L\xF3pez"}}))},
        {"cProjectFilePath", "C:\\informes\\ventas.rep"},
        {"detectarCircularidad", true},
    }));
    // Made once and shared by every record's state.
    const Value pages = PagesByGroup();

    auto ev = TEvaluadorFormulas::New(options);
    ev->Create();
    // The definition's own return value is recorded too.
    Record(out, "DefineFunction Iva", ev->DefineFunction("Iva", Iva));
    for (std::int64_t i = 0; i < kLineCount; ++i) {
        // Set before each record's formulas, so Previous, Next, GroupChanged and the page
        // functions all see that record's position.
        ev->SetEstadoEjecucion(StateAt(records, i, pages));
        const Value& table = records[static_cast<std::size_t>(i)];
        const std::string prefix = "record " + std::to_string(i + 1) + ": ";
        for (std::string_view f : kFormulas)
            Record(out, prefix + std::string(f), ev->EvaluarFormula(Value(f), table));
        Record(out, prefix + "condition " + std::string(kCondicion),
               Value(ev->EvaluarCondicion(Value(kCondicion), table)));
    }
    // Read after the last record and before End, so it reflects the whole run.
    Record(out, "last error", Value(ev->GetLastError()));
    ev->End();
}

// ---- barcodes through TBarcodeUtil ----

std::string Repeated(std::string_view piece, std::size_t size) {
    std::string s;
    while (s.size() < size) s.append(piece);
    s.resize(size);
    return s;
}

Value Options(std::initializer_list<std::pair<Value, Value>> pairs) {
    return Value(MakeHash(pairs));
}

struct BarcodeCase {
    Value value;
    const char* type;
    // Whether TBarcodeUtil is expected to answer with an error record.
    bool error;
};

// The same with an options hash: the full-standard encoders.
struct FullCase {
    Value value;
    const char* type;
    bool error;
    Value options;
};

void RunBarcodes(std::vector<Result>& out) {
    // The ASCII group-separator control byte, placed between two element strings in one case.
    const std::string gs = "\x1D";
    const BarcodeCase cases[] = {
        {"400638133393", "EAN13", false},
        {"4006381333931", "ean-13", false},
        {"4006381333932", "EAN13", true},  // wrong check digit
        {"9638507", "EAN8", false},
        {"96385074", "Ean 8", false},
        {"1234", "EAN8", true},
        {"Informula 128", "CODE128", false},
        {"0123456789012345", "Code 128", false},  // all digits: code set C
        {"A1B22C333D4444E55555", "CODE128", false},
        {Value(12345678), "code-128", false},
        {"caf\xE9", "CODE128", true},
        {Value(Repeated("0123456789", 4096)), "CODE128", false},
        {"(01)09501101530003", "GS1-128", false},
        {"0109501101530003" + gs + "10ABC123", "EAN128", false},
        {"A", "DATAMATRIX", false},
        {"123456", "Data Matrix", false},
        {"Hola \xD1"
         "and\xFA 2024",
         "DATAMATRIX", false},
        {Value(Repeated("Informula ", 60)), "DATAMATRIX", false},
        {Value(Repeated("0123456789", 288)), "DATAMATRIX", false},  // 144 codewords, the largest symbol
        {Value(Repeated("x", 145)), "DATAMATRIX", true},
        {"1", "QR", false},
        {"HELLO WORLD", "QR", false},
        {"https://example.com/informula", "QR-Code", false},
        {"Pa\xF1o", "QRCODE", false},
        {Value(Repeated("Informula 0123456789 ", 100)), "QR", false},
        {Value(Repeated("Informula 0123456789 ", 271)), "QR", false},  // the longest text served
        {Value(Repeated("Informula 0123456789 ", 272)), "QR", true},
        {"", "QR", true},
        {"123", "PDF418", true},
        {"123", "PDF417", false},
        {"Precio 5 \x80", "PDF-417", false},  // UTF-8 behind ECI 26
    };
    // Per-version layouts and tables made on first use, from any thread.
    const FullCase full[] = {
        {Value(Repeated("https://example.com/invoice?id=0123456789", 400)), "QR", false,
         Options({{"ecc", "M"}})},
        {Value(Repeated("INFORMULA 0123456789 ", 2000)), "QR", false, Options({{"ecc", "Q"}})},
        {"HELLO", "QR", false, Options({{"version", 40}})},
        {"HELLO", "QR", false, Options({{"version", 7}, {"mask", 3}, {"eci", true}})},
        {"x", "QR", true, Options({{"ecc", "Z"}})},
        {Value(Repeated("Informula 0123456789 ", 40)), "PDF417", false,
         Options({{"level", 6}, {"compact", true}})},
        {"x", "PDF417", true, Options({{"columns", 31}})},
        {Value(Repeated("Lot 42, qty 15; ", 1200)), "DATAMATRIX", false, Options({})},
        {"RECT 42", "DATAMATRIX", false, Options({{"shape", "rectangle"}})},
        {"(01)09501101530003(17)271231(10)AB12", "DATAMATRIX", false, Options({{"ai", true}})},
        {"(01)09501101530003(17)271231(10)AB12", "GS1-128", false, Options({{"ai", true}})},
    };
    const TBarcodeUtil util = TBarcodeUtil::New();
    // Counts across both lists, so labels stay unique: the 31 plain cases are 1 to 31 and the
    // option cases 32 to 42.
    int n = 0;
    for (const BarcodeCase& c : cases)
        Record(out, "Crear case " + std::to_string(++n) + " " + c.type, util.Crear(c.value, c.type), c.error);
    for (const FullCase& c : full)
        Record(out, "Crear case " + std::to_string(++n) + " " + c.type,
               util.Crear(c.value, c.type, c.options), c.error);
}

}  // namespace

std::string Fingerprint(const Value& v) {
    std::string out;
    AppendFingerprint(out, v);
    return out;
}

// Report results come first and barcode results second; the order never depends on the values.
std::vector<Result> RunWorkload() {
    std::vector<Result> out;
    RunReport(out);
    RunBarcodes(out);
    return out;
}

}  // namespace informula::threads_check
