// `informula barcode` end to end: what the built binary draws is read back, the PNG by zxing-cpp (an
// independent reader), the SVG path and the terminal half blocks module by module against the description
// record that TBarcodeUtil makes of the same value.
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cp1252.h"
#include "informula/barcode/barcode_util.h"
#include "informula/values/containers.h"
#include "png_image.h"

namespace informula::cli {
namespace {

using testing_support::DecodePng;
using testing_support::Png;

struct Outcome {
    std::string out, err;
    int code = -1;
};

std::string Slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A path of this process's own: CTest runs the tests side by side.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "informula_barcode_" + std::to_string(::getpid()) + "_" + name;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `informula barcode ARGS` with `input` on stdin, stdout and stderr kept apart.
Outcome RunBarcode(const std::string& args, const std::string& input = "") {
    const std::string in = TempPath("in"), out = TempPath("out"), err = TempPath("err");
    std::ofstream(in, std::ios::binary) << input;
    const std::string command =
        std::string(INFORMULA_BIN_DIR) + "/informula barcode " + args + " <" + in + " >" + out + " 2>" + err;
    const int status = std::system(command.c_str());
    Outcome o{Slurp(out), Slurp(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    for (const std::string& path : {in, out, err}) std::remove(path.c_str());
    return o;
}

// The record the binary draws, made here from the same value.
// The record the tool draws by default: the full-standard encoders, selected by an (empty) options hash.
Value FullRecord(const std::string& bytes, const std::string& type) {
    return TBarcodeUtil::New().Crear(Value(bytes), Value(type), Value::NewHash());
}

Value RecordOf(const std::string& utf8, const std::string& type) {
    std::string error;
    const std::optional<std::string> bytes = FromUtf8(utf8, TextMode::Windows1252, error);
    EXPECT_TRUE(bytes) << error;
    return FullRecord(bytes.value_or(""), type);
}

const Value& Field(const Value& record, std::string_view key) {
    return record.AsHash().At(key);
}
int Modules(const Value& record, std::string_view key) {
    return static_cast<int>(Field(record, key).AsNumber().i);
}

// The record's symbol as rows of modules with quiet zone, for matrix symbols.
std::vector<std::string> MatrixWithQuietZone(const Value& record, int quiet) {
    const Array& rows = Field(record, "matriz").AsArray();
    const std::size_t width = rows.items[0].AsText().size() + 2 * static_cast<std::size_t>(quiet);
    std::vector<std::string> grid(static_cast<std::size_t>(quiet), std::string(width, '0'));
    for (const Value& row : rows.items)
        grid.push_back(std::string(quiet, '0') + row.AsText() + std::string(quiet, '0'));
    grid.insert(grid.end(), static_cast<std::size_t>(quiet), std::string(width, '0'));
    return grid;
}

// ---- PNG, read back with libpng and zxing-cpp

ZXing::Result ReadPng(const Png& png, ZXing::BarcodeFormat format) {
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryRotate(false);
    const ZXing::ImageView view(png.grey.data(), png.width, png.height, ZXing::ImageFormat::Lum);
    return ZXing::ReadBarcode(view, hints);
}

struct Symbol {
    const char* type;
    std::string value;  // UTF-8, as typed
    ZXing::BarcodeFormat format;
    std::string read;  // the bytes a reader finds: check digits added, Windows-1252 for the matrix codes
    const char* symbology;
};

const Symbol kSymbols[] = {
    {"ean13", "400638133393", ZXing::BarcodeFormat::EAN13, "4006381333931", "]E0"},
    {"EAN-8", "9638507", ZXing::BarcodeFormat::EAN8, "96385074", "]E4"},
    {"code128", "Informula 128: a=b", ZXing::BarcodeFormat::Code128, "Informula 128: a=b", "]C0"},
    {"GS1-128",
     "0109501101530003\x1D"
     "10ABC",
     ZXing::BarcodeFormat::Code128,
     "0109501101530003\x1D"
     "10ABC",
     "]C1"},
    {"Data Matrix",
     "F\xC3\xB3"
     "rmula \xC3\xB1"
     "and\xC3\xBA 2024",
     ZXing::BarcodeFormat::DataMatrix,
     "F\xF3"
     "rmula \xF1"
     "and\xFA 2024",
     "]d1"},
    {"QR", "https://example.com/informula?q=\xC3\xB1", ZXing::BarcodeFormat::QRCode,
     "https://example.com/informula?q=\xF1", "]Q1"},
    {"UPC-A", "03600029145", ZXing::BarcodeFormat::UPCA, "036000291452", "]E0"},
    {"UPC-E", "042100005264", ZXing::BarcodeFormat::UPCE, "04252614", "]E0"},
    {"Code 39", "CODE-39 $12", ZXing::BarcodeFormat::Code39, "CODE-39 $12", "]A0"},
    {"Codabar", "A40156B", ZXing::BarcodeFormat::Codabar, "40156", "]F0"},
    {"ITF", "1234567890", ZXing::BarcodeFormat::ITF, "1234567890", "]I0"},
    {"ITF-14", "1540014128876", ZXing::BarcodeFormat::ITF, "15400141288763", "]I1"},
    // The euro sign is outside ISO/IEC 8859-1: the text goes as UTF-8 behind ECI 26.
    {"PDF-417", "Factura 2024/001: 1.234,56 \xE2\x82\xAC", ZXing::BarcodeFormat::PDF417,
     "Factura 2024/001: 1.234,56 \xE2\x82\xAC", "]L2"},
    {"Aztec", "Aztec: caf\xC3\xA9 12.50, ok", ZXing::BarcodeFormat::Aztec, "Aztec: caf\xE9 12.50, ok", "]z0"},
    {"Micro QR", "M\xC3\xA1s 12,50", ZXing::BarcodeFormat::MicroQRCode, "M\xE1s 12,50", "]Q1"},
};

// Every symbology, at two scales, one written with -o and one to stdout, and with the value on stdin (its
// line end must not be encoded): the image is 1-bit greyscale, as wide as the record's modules and quiet
// zones at that scale, and reads back as the value.
TEST(BarcodePng, EverySymbologyReadsBack) {
    const std::string file = TempPath("symbol.png");
    for (const Symbol& s : kSymbols) {
        const Value record = RecordOf(s.value, s.type);
        const Hash& h = record.AsHash();
        const int modules =
            h.Has("bits") ? Modules(record, "margenIzquierdoModulos") +
                                static_cast<int>(Field(record, "bits").AsText().size()) +
                                Modules(record, "margenDerechoModulos")
                          : static_cast<int>(Field(record, "matriz").AsArray().items[0].AsText().size()) +
                                2 * Modules(record, "margenModulos");
        for (const int scale : {2, 5}) {
            SCOPED_TRACE(::testing::Message() << s.type << " at scale " << scale);
            const std::string args =
                "--type " + Quote(s.type) + " --format png --scale " + std::to_string(scale);
            std::string bytes;
            if (scale == 2) {
                const Outcome o = RunBarcode(args + " -o " + file + " -", s.value + "\n");
                ASSERT_EQ(o.code, 0) << o.err;
                EXPECT_EQ(o.out, "");
                bytes = Slurp(file);
                std::remove(file.c_str());
            } else {
                const Outcome o = RunBarcode(args + " -", s.value + "\r\n");
                ASSERT_EQ(o.code, 0) << o.err;
                bytes = o.out;
            }
            const Png png = DecodePng(bytes);
            ASSERT_GT(png.width, 0);
            EXPECT_EQ(png.bit_depth, 1);
            EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_GRAY);
            EXPECT_EQ(png.width, modules * scale);
            EXPECT_EQ(png.height % scale, 0);
            const ZXing::Result result = ReadPng(png, s.format);
            ASSERT_TRUE(result.isValid());
            EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), s.read);
            EXPECT_EQ(result.symbologyIdentifier(), s.symbology);
        }
    }
}

TEST(BarcodePng, QuietZoneOverridesTheRecords) {
    const Outcome o = RunBarcode("--format png --scale 3 --quiet-zone 2 Hi");
    ASSERT_EQ(o.code, 0) << o.err;
    const Png png = DecodePng(o.out);
    EXPECT_EQ(png.width, (21 + 2 * 2) * 3);
    EXPECT_EQ(png.height, (21 + 2 * 2) * 3);
    EXPECT_TRUE(ReadPng(png, ZXing::BarcodeFormat::QRCode).isValid());
}

// The value of a PNG chunk, or "" when the image has none of that type.
std::string Chunk(const std::string& png, std::string_view type) {
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = (static_cast<std::size_t>(static_cast<unsigned char>(png[at])) << 24) |
                                   (static_cast<std::size_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
                                   (static_cast<std::size_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
                                   static_cast<unsigned char>(png[at + 3]);
        if (png.compare(at + 4, 4, type) == 0) return png.substr(at + 8, length);
        at += 12 + length;
    }
    return {};
}

std::uint32_t BigEndian(std::string_view bytes) {
    std::uint32_t v = 0;
    for (const char c : bytes.substr(0, 4)) v = (v << 8) | static_cast<unsigned char>(c);
    return v;
}

// The new types' flags reach the encoders and the picture: add-ons, Code 39 Full ASCII and check character,
// bearer bars (ITF-14 a frame, 5 modules thick on each side), each read back from the PNG.
TEST(BarcodePng, LinearFlagsReadBack) {
    const auto with = [](std::initializer_list<std::pair<Value, Value>> pairs) {
        return Value(MakeHash(pairs));
    };
    const struct {
        const char* type;
        const char* flags;
        Value options;  // the options hash the flags stand for
        std::string value;
        ZXing::BarcodeFormat format;
        std::string read, symbology;
        int frame;  // modules of bearer bars beyond the quiet zones, on each side
    } cases[] = {
        {"ean13", "--addon 12", with({{"addon", "12"}}), "590123412345", ZXing::BarcodeFormat::EAN13,
         "5901234123457 12", "]E3", 0},
        {"upca", "--addon 52495", with({{"addon", "52495"}}), "03600029145", ZXing::BarcodeFormat::UPCA,
         "036000291452 52495", "]E3", 0},
        {"upce", "--addon 07", with({{"addon", "07"}}), "0425261", ZXing::BarcodeFormat::UPCE, "04252614 07",
         "]E3", 0},
        {"code39", "--full-ascii --check", with({{"fullascii", true}, {"check", true}}), "Informula: a+b=c!",
         ZXing::BarcodeFormat::Code39, "Informula: a+b=c!", "]A7", 0},
        {"itf14", "--bearer", with({{"bearer", true}}), "1540014128876", ZXing::BarcodeFormat::ITF,
         "15400141288763", "]I1", 5},
        {"itf", "--bearer --check", with({{"bearer", true}, {"check", true}}), "1234567",
         ZXing::BarcodeFormat::ITF, "12345670", "]I0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " " << c.flags);
        const Value record = TBarcodeUtil::New().Crear(Value(c.value), Value(c.type), c.options);
        ASSERT_FALSE(record.AsHash().Has("error"));
        const int modules = Modules(record, "margenIzquierdoModulos") +
                            static_cast<int>(Field(record, "bits").AsText().size()) +
                            Modules(record, "margenDerechoModulos") + 2 * c.frame;
        ZXing::DecodeHints hints;
        hints.setFormats(c.format);
        hints.setTryRotate(false);
        hints.setTryCode39ExtendedMode(true);
        hints.setValidateCode39CheckSum(true);
        hints.setEanAddOnSymbol(c.read.find(' ') != std::string::npos ? ZXing::EanAddOnSymbol::Require
                                                                      : ZXing::EanAddOnSymbol::Ignore);
        for (const int scale : {2, 4}) {
            const Outcome o =
                RunBarcode(std::string("--type ") + c.type + " " + c.flags + " --format png --scale " +
                           std::to_string(scale) + " " + Quote(c.value));
            ASSERT_EQ(o.code, 0) << o.err;
            const Png png = DecodePng(o.out);
            EXPECT_EQ(png.width, modules * scale);
            const ZXing::Result result =
                ZXing::ReadBarcode({png.grey.data(), png.width, png.height, ZXing::ImageFormat::Lum}, hints);
            ASSERT_TRUE(result.isValid()) << "scale " << scale;
            EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), c.read);
            EXPECT_EQ(result.symbologyIdentifier(), c.symbology);
        }
    }
}

// The human-readable line is drawn into the PNG under the bars: the rows below the bars hold dark modules
// only where the digits stand, and none where the picture has neither bars nor text.
TEST(BarcodePng, TextUnderTheBars) {
    const Outcome o = RunBarcode("--type upca --format png --scale 1 --height 40 036000291452");
    ASSERT_EQ(o.code, 0) << o.err;
    const Png png = DecodePng(o.out);
    // Quiet band 9, bars 40, then guard extension 5 of the 10 rows of text, then the quiet band 9.
    ASSERT_EQ(png.height, 9 + 40 + 10 + 9);
    ASSERT_EQ(png.width, 9 + 95 + 9);
    const auto dark = [&](int x, int y) {
        return png.grey[static_cast<std::size_t>(y) * png.width + x] < 128;
    };
    int text_pixels = 0;
    for (int y = 9 + 40; y < 9 + 40 + 10; ++y)
        for (int x = 0; x < png.width; ++x) text_pixels += dark(x, y);
    EXPECT_GT(text_pixels, 12 * 10) << "twelve digits";
    // The first digit, 0, stands left of the start guard, inside the quiet zone; nothing is drawn below.
    int left_of_guard = 0;
    for (int y = 9 + 40; y < 9 + 40 + 10; ++y)
        for (int x = 0; x < 9; ++x) left_of_guard += dark(x, y);
    EXPECT_GT(left_of_guard, 5);
    for (int y = 9 + 40 + 10; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) EXPECT_FALSE(dark(x, y)) << x << "," << y;
}

// --dpi goes into the pHYs chunk (pixels per metre); --module-mm sizes a module at that resolution (300 dpi
// when none is given); --fg and --bg make a two-colour palette.
TEST(BarcodePng, ResolutionAndColours) {
    const Value record = RecordOf("HELLO", "code39");
    const int modules = 10 + static_cast<int>(Field(record, "bits").AsText().size()) + 10;
    const struct {
        std::string args;
        int scale;                // pixels per module
        std::uint32_t per_metre;  // 0: no pHYs chunk
    } cases[] = {
        {"--scale 3", 3, 0},
        {"--scale 2 --dpi 600", 2, 23622},         // 600 / 0.0254
        {"--module-mm 0.33 --dpi 600", 8, 23622},  // 7.8 pixels
        {"--module-mm 0.254", 3, 11811},           // at 300 dpi
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = RunBarcode("--type code39 --format png " + c.args + " HELLO");
        ASSERT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(DecodePng(o.out).width, modules * c.scale);
        const std::string phys = Chunk(o.out, "pHYs");
        if (c.per_metre == 0) {
            EXPECT_EQ(phys, "");
            continue;
        }
        ASSERT_EQ(phys.size(), 9u);
        EXPECT_EQ(BigEndian(phys), c.per_metre);
        EXPECT_EQ(BigEndian(phys.substr(4)), c.per_metre);
        EXPECT_EQ(phys[8], 1) << "the unit is the metre";
    }

    const Outcome o = RunBarcode("--type code39 --format png --scale 2 --fg '#003366' --bg FFFFEE HELLO");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(static_cast<unsigned char>(o.out[25]), PNG_COLOR_TYPE_PALETTE);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, o.out.data(), o.out.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    const std::size_t width = image.width;
    const auto pixel = [&](std::size_t x, std::size_t y) {
        const std::uint8_t* p = &rgb[3 * (y * width + x)];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::size_t middle = image.height / 3;
    EXPECT_EQ(pixel(0, middle), (std::vector<int>{0xFF, 0xFF, 0xEE})) << "the quiet zone";
    EXPECT_EQ(pixel(10 * 2, middle), (std::vector<int>{0x00, 0x33, 0x66})) << "the first bar";
    // Both colours and nothing else.
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        ASSERT_TRUE((rgb[i] == 0xFF && rgb[i + 2] == 0xEE) || (rgb[i] == 0x00 && rgb[i + 2] == 0x66)) << i;
}

// ---- SVG, its path parsed back into modules

struct Svg {
    int width = 0, height = 0;         // in user units
    std::vector<std::string> modules;  // the path's rectangles painted onto a grid, "1" dark
    std::vector<std::pair<std::vector<double>, std::string>> texts;  // x positions and content per <text>
};

std::string Attribute(std::string_view tag, std::string_view name) {
    std::string key = " ";
    key += name;
    key += "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return {};
    const std::size_t from = at + name.size() + 3;
    return std::string(tag.substr(from, tag.find('"', from) - from));
}

int Int(std::string_view s, std::size_t& at) {
    int v = 0;
    const auto r = std::from_chars(s.data() + at, s.data() + s.size(), v);
    at = static_cast<std::size_t>(r.ptr - s.data());
    return v;
}

// Reads back the path "M<x> <y>h<w>v<h>h-<w>z..." in modules; a rectangle off the module grid fails the test.
Svg ParseSvg(const std::string& svg, int scale) {
    Svg parsed;
    const std::string root = svg.substr(0, svg.find('>'));
    parsed.width = std::stoi(Attribute(root, "width"));
    parsed.height = std::stoi(Attribute(root, "height"));
    EXPECT_EQ(Attribute(root, "shape-rendering"), "crispEdges");
    EXPECT_EQ(parsed.width % scale, 0);
    EXPECT_EQ(parsed.height % scale, 0);
    parsed.modules.assign(static_cast<std::size_t>(parsed.height / scale),
                          std::string(static_cast<std::size_t>(parsed.width / scale), '0'));
    const std::size_t path = svg.find("<path");
    EXPECT_EQ(svg.find("<path", path + 1), std::string::npos) << "one path";
    const std::string d = Attribute(svg.substr(path, svg.find('>', path) - path), "d");
    for (std::size_t at = 0; at < d.size();) {
        EXPECT_EQ(d[at], 'M') << d.substr(at, 20);
        if (d[at++] != 'M') break;
        const int x = Int(d, at);
        ++at;  // the blank
        const int y = Int(d, at);
        ++at;  // h
        const int w = Int(d, at);
        ++at;  // v
        const int h = Int(d, at);
        at += 2;  // h-
        EXPECT_EQ(Int(d, at), w);
        EXPECT_EQ(d[at++], 'z');
        EXPECT_TRUE(x % scale == 0 && y % scale == 0 && w % scale == 0 && h % scale == 0) << "off the grid";
        for (int r = y / scale; r < (y + h) / scale; ++r)
            for (int c = x / scale; c < (x + w) / scale; ++c) {
                EXPECT_EQ(parsed.modules.at(r).at(c), '0') << "rectangles overlap";
                parsed.modules.at(r).at(c) = '1';
            }
    }
    for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const std::size_t close = svg.find('>', at);
        std::vector<double> xs;
        std::istringstream list(Attribute(svg.substr(at, close - at), "x"));
        for (double x; list >> x;) xs.push_back(x);
        parsed.texts.push_back({xs, svg.substr(close + 1, svg.find('<', close) - close - 1)});
    }
    return parsed;
}

TEST(BarcodeSvg, MatrixPathIsTheRecordsModules) {
    const struct {
        const char* type;
        const char* value;
        const char* options;
        int scale, quiet;
    } cases[] = {
        {"qr", "Hi", "", 4, 4},
        {"qr", "https://example.com/informula", "--scale 1", 1, 4},
        {"datamatrix", "Informula 0123456789", "--scale 3", 3, 1},
        {"datamatrix", "x", "--quiet-zone 0 --scale 2", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " " << c.value << " " << c.options);
        const Outcome o =
            RunBarcode(std::string("--format svg --type ") + c.type + " " + c.options + " " + Quote(c.value));
        ASSERT_EQ(o.code, 0) << o.err;
        const Svg svg = ParseSvg(o.out, c.scale);
        EXPECT_EQ(svg.modules, MatrixWithQuietZone(RecordOf(c.value, c.type), c.quiet));
        EXPECT_TRUE(svg.texts.empty()) << "matrix symbols carry no text";
    }
}

// A linear symbol's rows are only three: the quiet band, the bars between the record's quiet zones, and for
// EAN the guard bars alone, which reach below the others.
TEST(BarcodeSvg, LinearPathIsTheRecordsModules) {
    const struct {
        const char* type;
        const char* value;
        bool guards;
    } cases[] = {{"ean13", "4006381333931", true},
                 {"ean8", "9638507", true},
                 {"code128", "Informula-128", false},
                 {"gs1-128", "(01)09501101530003", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const Outcome o =
            RunBarcode(std::string("--format svg --scale 2 --type ") + c.type + " " + Quote(c.value));
        ASSERT_EQ(o.code, 0) << o.err;
        const Svg svg = ParseSvg(o.out, 2);
        const Value record = RecordOf(c.value, c.type);
        const std::string& bits = Field(record, "bits").AsText();
        const int left = Modules(record, "margenIzquierdoModulos"),
                  right = Modules(record, "margenDerechoModulos");
        const std::string bars = std::string(left, '0') + bits + std::string(right, '0');
        const std::string light(bars.size(), '0');
        // The guards: the first and last 3 modules and the 5 in the middle.
        std::string guards = light;
        for (std::size_t m = 0; m < bits.size(); ++m) {
            const std::size_t middle = bits.size() / 2;
            if (m < 3 || m + 3 >= bits.size() || (m + 2 >= middle && m <= middle + 2))
                guards[left + m] = bits[m];
        }
        int bar_rows = 0, guard_rows = 0;
        for (const std::string& row : svg.modules) {
            bar_rows += row == bars;
            guard_rows += row == guards && row != light;
            EXPECT_TRUE(row == bars || row == light || (c.guards && row == guards)) << row;
        }
        EXPECT_GE(bar_rows, 30);
        EXPECT_EQ(guard_rows > 0, c.guards);
    }
}

// The human-readable text: EAN digits in the usual groups, any other text whole, escaped for XML.
TEST(BarcodeSvg, HumanReadableText) {
    const Outcome ean = RunBarcode("--format svg --scale 1 --type ean13 4006381333931");
    ASSERT_EQ(ean.code, 0) << ean.err;
    const Svg svg = ParseSvg(ean.out, 1);
    ASSERT_EQ(svg.texts.size(), 3u);
    EXPECT_EQ(svg.texts[0].second, "4");
    EXPECT_EQ(svg.texts[1].second, "006381");
    EXPECT_EQ(svg.texts[2].second, "333931");
    // The first digit stands left of the start guard (module 11), the groups between the guards: modules
    // 14..56 and 61..103.
    EXPECT_LT(svg.texts[0].first.at(0), 11);
    ASSERT_EQ(svg.texts[1].first.size(), 6u);
    ASSERT_EQ(svg.texts[2].first.size(), 6u);
    for (const double x : svg.texts[1].first) EXPECT_TRUE(x > 14 && x < 56) << x;
    for (const double x : svg.texts[2].first) EXPECT_TRUE(x > 61 && x < 103) << x;

    const Outcome code = RunBarcode("--format svg --type code128 " + Quote("a<b & \"c\">"));
    ASSERT_EQ(code.code, 0) << code.err;
    EXPECT_NE(code.out.find(">a&lt;b &amp; &quot;c&quot;&gt;</text>"), std::string::npos) << code.out;
    // XML 1.0 has no group separator; it shows as a blank.
    const Outcome gs1 = RunBarcode("--format svg --type gs1-128 -",
                                   "0109501101530003\x1D"
                                   "10ABC");
    EXPECT_NE(gs1.out.find(">0109501101530003 10ABC</text>"), std::string::npos) << gs1.out;
}

// --fg and --bg colour the SVG; --module-mm gives its size in millimetres, the viewBox still in units.
TEST(BarcodeSvg, ColoursAndPhysicalSize) {
    const Outcome o = RunBarcode("--format svg --type itf --module-mm 0.5 --fg '#c00' --bg '#00ff00' 123456");
    ASSERT_EQ(o.code, 0) << o.err;
    const Value record = RecordOf("123456", "itf");
    const int width = 10 + static_cast<int>(Field(record, "bits").AsText().size()) + 10;
    const std::string root = o.out.substr(0, o.out.find('>'));
    ASSERT_EQ(width, 10 + 4 + 3 * 18 + 5 + 10);
    EXPECT_EQ(Attribute(root, "width"), "41.5mm");
    EXPECT_EQ(Attribute(root, "viewBox").substr(0, 4 + std::to_string(width * 4).size()),
              "0 0 " + std::to_string(width * 4));
    EXPECT_NE(o.out.find("<rect width=\"" + std::to_string(width * 4)), std::string::npos);
    EXPECT_NE(o.out.find("fill=\"#00ff00\"/>"), std::string::npos) << o.out.substr(0, 300);
    EXPECT_NE(o.out.find("<path fill=\"#cc0000\""), std::string::npos);
    EXPECT_NE(o.out.find("fill=\"#cc0000\">\n<text"), std::string::npos) << "the text in the bars' colour";
}

// ---- Terminal half blocks, read back into modules

// Each character is two modules, upper and lower; a block half is a light module.
std::vector<std::string> ParseHalfBlocks(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string upper, lower;
        for (std::size_t at = 0; at < line.size();) {
            const std::string cell = line.substr(at, line[at] == ' ' ? 1 : 3);
            at += cell.size();
            const bool up = cell == "\u2580" || cell == "\u2588", down = cell == "\u2584" || cell == "\u2588";
            EXPECT_TRUE(up || down || cell == " ") << cell;
            upper += up ? '0' : '1';
            lower += down ? '0' : '1';
        }
        rows.push_back(upper);
        rows.push_back(lower);
    }
    return rows;
}

TEST(BarcodeTerminal, SizeAndModulesFollowTheMatrix) {
    const struct {
        const char* args;
        const char* type;
        const char* value;
        int quiet;
    } cases[] = {{"", "QR", "Hi", 4},
                 {"--quiet-zone 1", "QR", "Hi", 1},
                 {"--type datamatrix", "DATAMATRIX", "Informula", 1},
                 {"--type datamatrix --quiet-zone 2", "DATAMATRIX", "Informula 2024", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.args << " " << c.value);
        const Outcome o = RunBarcode(std::string(c.args) + " " + Quote(c.value));
        ASSERT_EQ(o.code, 0) << o.err;
        std::vector<std::string> expected = MatrixWithQuietZone(RecordOf(c.value, c.type), c.quiet);
        const std::size_t side = expected.size();
        EXPECT_EQ(static_cast<std::size_t>(std::count(o.out.begin(), o.out.end(), '\n')), (side + 1) / 2);
        // An odd last row leaves the lower half of the last line blank.
        if (side % 2 == 1) expected.push_back(std::string(side, '1'));
        EXPECT_EQ(ParseHalfBlocks(o.out), expected);
    }
}

// --height sets the bars of a linear symbol; -o - is stdout.
TEST(BarcodeTerminal, HeightAndStdout) {
    const Outcome o = RunBarcode("--type codabar --height 4 -o - A12B");
    ASSERT_EQ(o.code, 0) << o.err;
    const Value record = RecordOf("A12B", "codabar");
    const std::string bars = std::string(10, '0') + Field(record, "bits").AsText() + std::string(10, '0');
    const std::vector<std::string> rows = ParseHalfBlocks(o.out);
    ASSERT_EQ(rows.size(), 10u + 4 + 10);
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r], r >= 10 && r < 14 ? bars : std::string(bars.size(), '0')) << r;
}

TEST(BarcodeTerminal, LinearBarsAreTenRowsBetweenQuietZones) {
    const Outcome o = RunBarcode("--type ean8 9638507");
    ASSERT_EQ(o.code, 0) << o.err;
    const Value record = RecordOf("9638507", "ean8");
    const std::string bars = std::string(7, '0') + Field(record, "bits").AsText() + std::string(7, '0');
    const std::vector<std::string> rows = ParseHalfBlocks(o.out);
    ASSERT_EQ(rows.size(), 7u + 10 + 7);
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r], r >= 7 && r < 17 ? bars : std::string(bars.size(), '0')) << r;
}

// ---- The record and the failures

// The record as JSON, built key by key from the value (not by the writer under test).
nlohmann::ordered_json Expected(const Value& record, TextMode mode) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    record.AsHash().ForEach([&](const Value& key, const Value& v) {
        nlohmann::ordered_json& slot = json[key.AsText()];
        if (v.IsText()) slot = ToUtf8(v.AsText(), mode);
        if (v.IsNumber()) slot = v.AsNumber().i;
        if (v.IsLogical()) slot = v.AsLogical();
        if (v.IsArray()) {
            slot = nlohmann::ordered_json::array();
            for (const Value& row : v.AsArray().items) slot.push_back(row.AsText());
        }
    });
    return json;
}

TEST(BarcodeJson, IsTheRecord) {
    const struct {
        std::string args, input;
        std::string value;  // the bytes encoded
        const char* type;
        TextMode mode;
    } cases[] = {
        {"--type ean13 590123412345", "", "590123412345", "ean13", TextMode::Windows1252},
        {"--type gs1-128 -",
         "0109501101530003\x1D"
         "10ABC\n",
         "0109501101530003\x1D"
         "10ABC",
         "gs1-128", TextMode::Windows1252},
        {"--type datamatrix " + Quote("\xC3\xB1"
                                      "and\xC3\xBA"),
         "",
         "\xF1"
         "and\xFA",
         "datamatrix", TextMode::Windows1252},
        {"--bytes " + Quote("\xC3\xBF\xC2\x80"), "", "\xFF\x80", "QR", TextMode::Bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = RunBarcode("--format json " + c.args, c.input);
        ASSERT_EQ(o.code, 0) << o.err;
        ASSERT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << "one line";
        EXPECT_EQ(nlohmann::ordered_json::parse(o.out), Expected(FullRecord(c.value, c.type), c.mode));
        // --classic: exactly the formula function's record.
        const Outcome classic = RunBarcode("--classic --format json " + c.args, c.input);
        ASSERT_EQ(classic.code, 0) << classic.err;
        const Value record = TBarcodeUtil::New().Crear(Value(c.value), Value(c.type));
        EXPECT_EQ(nlohmann::ordered_json::parse(classic.out), Expected(record, c.mode));
    }
}

// The flags become the options hash: a 400-byte URL at level M, past what the classic QR holds, reads back
// with its level; a GS1 element string becomes GS1-128 and GS1 Data Matrix; a rectangle is drawn as one.
TEST(BarcodeOptions, FlagsReachTheEncoders) {
    std::string url = "https://invoices.example.com/verify?id=";
    while (url.size() < 400) url += "0123456789abcdef";
    url.resize(400);
    const struct {
        std::string args, value;
        ZXing::BarcodeFormat format;
        std::string read, symbology, ec_level;
    } cases[] = {
        {"--type qr --ecc M", url, ZXing::BarcodeFormat::QRCode, url, "]Q1", "M"},
        {"--type qr --ecc H --min-version 12 --mask 3", "HELLO 123", ZXing::BarcodeFormat::QRCode,
         "HELLO 123", "]Q1", "H"},
        {"--type gs1-128 --ai", "(01)09501101530003(10)AB12(17)250101", ZXing::BarcodeFormat::Code128,
         "0109501101530003"
         "10AB12"
         "17250101",
         "]C1", ""},
        {"--type datamatrix --ai", "(01)09501101530003(21)SER1", ZXing::BarcodeFormat::DataMatrix,
         "0109501101530003"
         "21SER1",
         "]d2", ""},
        {"--type datamatrix --shape rectangle", "RECT 42", ZXing::BarcodeFormat::DataMatrix, "RECT 42", "]d1",
         ""},
        {"--type pdf417 --level 5 --columns 6", url, ZXing::BarcodeFormat::PDF417, url, "]L2", "5"},
        {"--type pdf417 --compact --columns 2", "Compacto 0123456789", ZXing::BarcodeFormat::PDF417,
         "Compacto 0123456789", "]L2", ""},
        // Greek and Cyrillic have no Windows-1252 byte: PDF417 takes their UTF-8 behind ECI 26.
        {"--type pdf417",
         "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8"
         "\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0 \xE2\x82\xAC",
         ZXing::BarcodeFormat::PDF417,
         "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8"
         "\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0 \xE2\x82\xAC",
         "]L2", ""},
        {"--type aztec --ecc-percent 60", url, ZXing::BarcodeFormat::Aztec, url, "]z0", ""},
        // Outside ISO-8859-1: UTF-8 behind ECI 26 on its own, read back as written (this reader's symbology
        // identifiers do not show the ECI).
        {"--type qr", "\xE2\x82\xAC 12,50", ZXing::BarcodeFormat::QRCode, "\xE2\x82\xAC 12,50", "]Q1", ""},
        {"--type datamatrix", "\xE2\x80\x9Cok\xE2\x80\x9D", ZXing::BarcodeFormat::DataMatrix,
         "\xE2\x80\x9Cok\xE2\x80\x9D", "]d1", ""},
        {"--type aztec", "\xE2\x82\xAC 12,50", ZXing::BarcodeFormat::Aztec, "\xE2\x82\xAC 12,50", "]z0", ""},
        {"--type microqr --ecc Q --min-version 3 --mask 2", "12345", ZXing::BarcodeFormat::MicroQRCode,
         "12345", "]Q1", "Q"},
    };
    const std::string file = TempPath("options.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = RunBarcode(c.args + " --format png --scale 3 -o " + file + " -", c.value + "\n");
        ASSERT_EQ(o.code, 0) << o.err;
        const Png png = DecodePng(Slurp(file));
        std::remove(file.c_str());
        const ZXing::Result result = ReadPng(png, c.format);
        ASSERT_TRUE(result.isValid());
        EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), c.read);
        EXPECT_EQ(result.symbologyIdentifier(), c.symbology);
        if (c.format == ZXing::BarcodeFormat::PDF417) {
            EXPECT_EQ(result.text(), c.value);  // as written
        }
        if (!c.ec_level.empty()) {
            EXPECT_EQ(result.ecLevel(), c.ec_level);
        }
    }
}

// A value the symbology cannot encode exits 1; a type or a flag it refuses is a usage error and exits 2.
TEST(BarcodeErrors, ErrorRecordsExitWithTheirMessage) {
    const std::string file = TempPath("never.png");
    const struct {
        std::string args;
        const char* message;
        int code = 1;
    } cases[] = {
        {"--type ean13 12", "EAN-13 debe contener 12 o 13 digitos."},
        {"--type ean13 4006381333932 --format svg", "Digito de control EAN-13 no valido."},
        {"--type pdf418 x", "Tipo de codigo de barras no soportado.", 2},
        {"--type pdf417 --level 9 x", "La opcion level admite de 0 a 8.", 2},
        {"--type qr --columns 3 x", "Opcion no aplicable a este tipo de codigo: columns.", 2},
        {"--type pdf417 --columns 1 " + std::string(1000, 'A'),
         "El contenido no cabe en un PDF417 con las columnas "
         "elegidas: hasta 90 filas y 928 codewords."},
        {"--type code128 " + Quote("\xC3\xB1"), "CODE128 admite caracteres ASCII imprimibles."},
        {"--format png -o " + file + " ''", "Contenido de codigo de barras vacio."},
        {"--ecc X x", "La opcion ecc admite L, M, Q o H.", 2},
        {"--type ean13 --ecc M 400638133393", "Opcion no aplicable a este tipo de codigo: ecc.", 2},
        {"--type aztec --ecc-percent 99 x", "La opcion eccpercent admite de 5 a 95.", 2},
        {"--type aztec " + std::string(4000, 'x'),
         "El contenido no cabe en un Aztec de 151x151 (32 capas) con la correccion elegida."},
        {"--type microqr " + std::string(36, '7'),
         "El contenido no cabe en un Micro QR M4 con el nivel de correccion "
         "elegido: hasta 35 digitos, 21 alfanumericos o 15 bytes (M4-L)."},
        {"--type microqr " + Quote("\xE2\x82\xAC 5"),
         "Micro QR no admite ECI: el texto debe estar en ISO-8859-1."},
        {"--type datamatrix --size 9x9 x",
         "La opcion size admite un tamano Data Matrix ECC 200: cuadrado de 10x10 "
         "a 144x144, o 8x18, 8x32, 12x26, 12x36, 16x36, 16x48.",
         2},
        {"--type gs1-128 --ai '(01)09501101530004'", "Digito de control no valido en el AI GS1 01."},
        {"--type upce 04210010526",
         "El UPC-A no admite supresion de ceros: con fabricante terminado en 000, 100 o "
         "200 el producto debe ir de 00000 a 00999."},
        {"--type ean13 --addon 123 590123412345", "La opcion addon admite un texto de 2 o 5 digitos.", 2},
        {"--type code39 --bearer ABC", "Opcion no aplicable a este tipo de codigo: bearer.", 2},
        {"--type itf14 154001412887", "ITF-14 debe contener 13 o 14 digitos."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = RunBarcode(c.args);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.err, std::string("informula barcode: ") + c.message + "\n");
        EXPECT_EQ(o.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing drawn, nothing written";
    // json still prints the record it was asked for.
    const Outcome json = RunBarcode("--format json --type ean8 123");
    EXPECT_EQ(json.code, 1);
    EXPECT_EQ(json.out,
              "{\"tipo\":\"barcode\",\"barcodeTipo\":\"\",\"texto\":\"\",\"error\":\"EAN-8 debe contener 7 u "
              "8 digitos.\"}\n");
}

TEST(BarcodeErrors, BadUsageExitsTwo) {
    const std::string too_long(65537, '7');
    const struct {
        std::string args, input;
    } cases[] = {
        {"", ""},  // no VALUE
        {"--format gif x", ""},
        {"--scale 0 x", ""},
        {"--scale 65 x", ""},
        {"--quiet-zone 101 x", ""},
        {"--bytes " + Quote("\xC4\x81"), ""},            // beyond U+00FF
        {Quote("\xF0\x9F\x98\x80"), ""},                 // no Windows-1252 byte
        {"--type datamatrix " + Quote("\xCE\xB1"), ""},  // nor here, where UTF-8 cannot go instead
        {"--type code128 -", too_long},
        {"--classic --ecc M x", ""},  // the classic encoders take no options
        {"--mask seven x", ""},
        {"--format svg --fg red x", ""},  // a colour is #RRGGBB or #RGB
        {"--format png --bg '#12345' x", ""},
        {"--fg '#000' x", ""},             // colours are for svg and png
        {"--format svg --dpi 300 x", ""},  // a resolution is for png
        {"--format png --module-mm 0.3 --scale 2 x", ""},
        {"--format png --module-mm 0.05 --dpi 100 x", ""},  // less than a pixel
        {"--format png --module-mm 20 x", ""},              // 236 pixels a module
        {"--format json --height 20 x", ""},
        {"--height 0 --type code39 X", ""},
        {"--height 20 x", ""},  // QR has no bars
    };
    for (const auto& c : cases) {
        const Outcome o = RunBarcode(c.args, c.input);
        EXPECT_EQ(o.code, 2) << c.args << ": " << o.err;
        EXPECT_NE(o.err, "") << c.args;
        EXPECT_EQ(o.out, "") << c.args;
    }
}

// A PNG is not written onto a terminal; `script` gives the binary one (a pseudo-terminal) to refuse.
TEST(BarcodeErrors, NoPngOntoATerminal) {
    if (!std::filesystem::exists("/usr/bin/script")) GTEST_SKIP() << "script(1) is not installed";
    const std::string out = TempPath("tty");
    const std::string command = "/usr/bin/script -qec " +
                                Quote(std::string(INFORMULA_BIN_DIR) + "/informula barcode --format png Hi") +
                                " /dev/null </dev/null >" + out + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = Slurp(out);
    std::remove(out.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << said;
    EXPECT_NE(said.find("will not write a PNG to a terminal"), std::string::npos) << said;
}

}  // namespace
}  // namespace informula::cli
