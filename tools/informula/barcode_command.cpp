// `informula barcode`: the barcode description record of a value, drawn as a picture (terminal text, SVG,
// PNG) or printed as the record itself.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>

#include "commands.h"
#include "cp1252.h"
#include "informula/barcode/barcode_util.h"
#include "informula/barcode/option_keys.h"
#include "informula/barcode/picture/module_grid.h"
#include "informula/barcode/picture/picture_style.h"
#include "informula/barcode/picture/svg_picture.h"
#include "informula/barcode/record_keys.h"
#include "informula/values/containers.h"
#include "png_picture.h"
#include "terminal_picture.h"
#include "typed_json.h"

namespace informula::cli {

namespace {

// No symbology here holds more than a few hundred bytes; the bound keeps a runaway stdin from being read
// whole and turned into a Code 128 symbol of millions of modules.
constexpr std::size_t kMaxValueBytes = 65536;
// Bars in a terminal stay short: the symbol should fit a screen, and a reader needs no more.
constexpr int kTerminalBarHeight = 10;

}  // namespace

const char* const kBarcodeHelp =
    R"(Types: EAN13, EAN8, UPCA, UPCE, CODE128, EAN128 (GS1-128), CODE39, CODABAR, ITF, ITF14,
DATAMATRIX, QR, PDF417, AZTEC, MICROQR, written loosely (ean-13, UPC-E, GS1-128, Code 39, ITF-14, Data Matrix,
QR-Code, pdf-417, Aztec Code, Micro QR).
GS1-128 takes the group separator (U+001D) between fields, or with --ai a GS1 element string such as
(01)09501101530003(10)AB12. UPCE takes its 7 or 8 digits or the 11 or 12 of the UPC-A number.
The full standards by default: QR versions 1-40 at levels L-H, Data Matrix up to 144x144 and rectangular,
Aztec compact and full-range up to 151x151, Micro QR M1-M4 at levels L-Q (ISO-8859-1 text, no ECI);
QR, Data Matrix, Aztec and PDF417 take text outside ISO-8859-1 as UTF-8 behind ECI 26, PDF417 also text
that Windows-1252 cannot hold (Greek, Cyrillic);
--classic gives exactly the records of the formula function Barcode(value, type).
Formats: txt  half blocks for a terminal, light modules drawn (for light-on-dark terminals)
         svg  one path of dark runs, the human-readable text under linear symbols
         png  1-bit greyscale (a palette with --fg/--bg), --scale pixels per module, the text drawn
              under linear symbols in a 5x7 module font
         json the barcode description record
Exit codes: 0 drawn, 1 the value cannot be encoded (the reason on stderr), 2 bad usage.
)";

namespace {

// The value as typed, or stdin for "-" without its final line end; nullopt when it is too long.
std::optional<std::string> ReadValue(const std::string& argument, std::istream& in) {
    std::string value = argument;
    if (argument == "-") {
        // Two bytes more than the bound leave room for a final "\r\n"; anything longer stays too long.
        value.resize(kMaxValueBytes + 2);
        in.read(value.data(), static_cast<std::streamsize>(value.size()));
        value.resize(static_cast<std::size_t>(in.gcount()));
        if (!value.empty() && value.back() == '\n') {
            value.pop_back();
            if (!value.empty() && value.back() == '\r') value.pop_back();
        }
    }
    if (value.size() > kMaxValueBytes) return std::nullopt;
    return value;
}

// The options hash the flags stand for: only the flags given, so each symbology's defaults hold.
Value OptionsOf(const BarcodeRequest& request) {
    if (request.classic) return Value();
    HashPtr options = MakeHash();
    if (request.ecc) options->Set(barcode_option::kEcc, Value(*request.ecc));
    if (request.min_version) options->Set(barcode_option::kVersion, Value(*request.min_version));
    if (request.mask) options->Set(barcode_option::kMask, Value(*request.mask));
    if (request.eci) options->Set(barcode_option::kEci, Value(true));
    if (request.ecc_percent) options->Set(barcode_option::kEccPercent, Value(*request.ecc_percent));
    if (request.size) options->Set(barcode_option::kSize, Value(*request.size));
    if (request.shape) options->Set(barcode_option::kShape, Value(*request.shape));
    if (request.ai) options->Set(barcode_option::kAi, Value(true));
    if (request.addon) options->Set(barcode_option::kAddon, Value(*request.addon));
    if (request.check) options->Set(barcode_option::kCheck, Value(true));
    if (request.full_ascii) options->Set(barcode_option::kFullAscii, Value(true));
    if (request.bearer) options->Set(barcode_option::kBearer, Value(true));
    if (request.level) options->Set(barcode_option::kLevel, Value(*request.level));
    if (request.columns) options->Set(barcode_option::kColumns, Value(*request.columns));
    if (request.compact) options->Set(barcode_option::kCompact, Value(true));
    return Value(std::move(options));
}

bool ToStdout(const BarcodeRequest& request) {
    return request.output.empty() || request.output == "-";
}

// The picture flags that do not fit the format, or colours and sizes that cannot be drawn: "" when all fit.
// `style` and `scale` receive what they ask for.
std::string PictureFlags(const BarcodeRequest& request, picture::PictureStyle& style, int& scale) {
    const bool picture = request.format == "svg" || request.format == "png";
    if ((request.fg || request.bg) && !picture) return "--fg and --bg apply to svg and png";
    if (request.module_mm && !picture) return "--module-mm applies to svg and png";
    if (request.dpi && request.format != "png") return "--dpi applies to png";
    if (request.height && request.format == "json") return "--height applies to pictures";
    for (const auto& [given, colour, name] :
         {std::tuple{&request.fg, &style.dark, "--fg"}, std::tuple{&request.bg, &style.light, "--bg"}}) {
        if (!*given) continue;
        const std::optional<picture::Rgb> rgb = picture::ParseColour(**given);
        if (!rgb) return std::string(name) + " " + **given + ": a colour is #RRGGBB or #RGB";
        *colour = *rgb;
        style.coloured = true;
    }
    style.dpi = request.dpi.value_or(request.module_mm ? kDefaultDpi : 0);
    scale = request.scale;
    if (request.module_mm && request.format == "svg") style.module_mm = *request.module_mm;
    if (request.module_mm && request.format == "png") {
        const double pixels = *request.module_mm * style.dpi / 25.4;
        scale = static_cast<int>(pixels + 0.5);
        if (scale < 1 || scale > kMaxBarcodeScale)
            return "--module-mm " + std::to_string(*request.module_mm) + " at " + std::to_string(style.dpi) +
                   " dpi is " + std::to_string(pixels) + " pixels; a module takes 1 to " +
                   std::to_string(kMaxBarcodeScale);
    }
    return {};
}

std::string TextField(const Value& record, std::string_view key) {
    const Value* v = record.AsHash().Find(key);
    return v != nullptr && v->IsText() ? v->AsText() : std::string();
}

// The picture in the requested format; false with the reason in `error` when it cannot be drawn.
bool Draw(const BarcodeRequest& request, const Value& record, std::ostream& out, std::string& error) {
    if (request.format == "json") {
        out << WriteTypedJson(record, request.mode) << "\n";
        return true;
    }
    picture::PictureStyle style;
    int scale = request.scale;
    PictureFlags(request, style, scale);  // checked before the record was made
    picture::GridOptions options;
    if (request.quiet_zone >= 0) options.quiet_zone = request.quiet_zone;
    const std::string tipo = TextField(record, barcode_record::kBarcodeTipo);
    options.bar_height = request.height            ? *request.height
                         : request.format == "txt" ? kTerminalBarHeight
                                                   : picture::StandardBarHeight(tipo);
    options.human_readable = request.format == "svg" || request.format == "png";
    options.text_in_modules = request.format == "png";
    std::optional<picture::ModuleGrid> grid = picture::BuildModuleGrid(record, options, error);
    if (!grid) return false;
    if (request.format == "txt") {
        out << picture::WriteTerminal(*grid);
        return true;
    }
    if (request.format == "svg") {
        for (picture::TextLine& line : grid->text) line.text = ToUtf8(line.text, request.mode);
        out << picture::WriteSvg(*grid, scale, style);
        return true;
    }
    return picture::WritePng(*grid, scale, out, error, style);
}

// Draws into -o FILE or onto stdout. A regular file that could not be written whole is removed rather than
// left half written (a device such as /dev/stdout is left alone).
bool WriteTo(const BarcodeRequest& request, const Value& record, std::ostream& std_out, std::string& error) {
    if (ToStdout(request)) {
        if (!Draw(request, record, std_out, error)) return false;
        if (!std_out.flush()) error = "cannot write to stdout";
        return static_cast<bool>(std_out);
    }
    std::ofstream file(request.output, std::ios::binary);
    if (!file) {
        error = "cannot write " + request.output + ": " + std::strerror(errno);
        return false;
    }
    bool done = Draw(request, record, file, error);
    if (done && !file.flush()) done = false;
    if (!done) {
        if (error.empty()) error = "cannot write " + request.output;
        file.close();
        std::error_code ignored;
        if (std::filesystem::is_regular_file(request.output, ignored))
            std::filesystem::remove(request.output, ignored);
    }
    return done;
}

}  // namespace

int RunBarcode(const BarcodeRequest& request, std::istream& in, std::ostream& std_out, std::ostream& err) {
    // A PNG on a terminal is a screenful of noise and may leave the terminal in a strange state.
    if (request.format == "png" && ToStdout(request) && ::isatty(STDOUT_FILENO)) {
        err << "informula barcode: will not write a PNG to a terminal; use -o FILE or redirect stdout\n";
        return 2;
    }
    picture::PictureStyle style;
    int scale = 0;
    if (const std::string misfit = PictureFlags(request, style, scale); !misfit.empty()) {
        err << "informula barcode: " << misfit << "\n";
        return 2;
    }
    const std::optional<std::string> written = ReadValue(request.value, in);
    if (!written) {
        err << "informula barcode: VALUE is longer than " << kMaxValueBytes << " bytes\n";
        return 2;
    }
    std::string error;
    std::optional<std::string> value = FromUtf8(*written, request.mode, error);
    Value options = OptionsOf(request);
    // A value Windows-1252 cannot hold goes as its UTF-8 bytes to a symbology that takes them so (the utf8
    // option); for the others the conversion's error stands.
    if (!value && request.mode == TextMode::Windows1252 && !options.IsNil() && IsWellFormedUtf8(*written)) {
        const Value utf8 = Value(MakeHash({{Value(barcode_option::kUtf8), Value(true)}}));
        if (!TBarcodeUtil::New()
                 .Crear(Value("x"), Value(request.type), utf8)
                 .AsHash()
                 .Has(barcode_record::kError)) {
            options.AsHash().Set(barcode_option::kUtf8, Value(true));
            value = *written;
        }
    }
    if (!value) {
        err << "informula barcode: VALUE: " << error << "\n";
        return 2;
    }
    // A type or a flag the symbology refuses (unknown, not its own, out of range) is a usage error, as any
    // other bad flag; what the value itself cannot be encoded as is the symbol's own error below.
    const TBarcodeUtil util = TBarcodeUtil::New();
    if (const std::string refused = util.ComprobarOpciones(Value(request.type), options); !refused.empty()) {
        err << "informula barcode: " << ToUtf8(refused, request.mode) << "\n";
        return 2;
    }
    const Value record = util.Crear(Value(*value), Value(request.type), options);
    if (const Value* message = record.IsHash() ? record.AsHash().Find(barcode_record::kError) : nullptr;
        message != nullptr) {
        // The record is what json asks for, so it is printed even then; the other formats have nothing to
        // draw.
        if (request.format == "json") WriteTo(request, record, std_out, error);
        err << "informula barcode: " << ToUtf8(message->IsText() ? message->AsText() : "", request.mode)
            << "\n";
        return 1;
    }
    if (request.height && record.AsHash().Has(barcode_record::kMatriz)) {
        err << "informula barcode: --height applies to linear symbols\n";
        return 2;
    }
    if (!WriteTo(request, record, std_out, error)) {
        err << "informula barcode: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace informula::cli
