// `informula run --format html` as a reader meets it: the document opened in Chromium (Debian's, headless),
// printed to PDF and read back with poppler's pdfinfo and pdftotext, and photographed at 300 dpi for
// zxing-cpp to read its barcodes. A missing browser fails these tests: `make test` installs it.
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "png_image.h"
#include "run_binary.h"

namespace informula::cli {
namespace {

using testing_support::DecodePng;
using testing_support::Png;
using testing_support::RunBinary;
using testing_support::RunShell;
using testing_support::TempPath;

std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = TempPath("html_" + name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Chromium headless on a local file; as root it runs only without its sandbox. Its own messages (D-Bus
// and the like) go to the log, not into the result.
void Chromium(const std::string& flags, const std::string& html) {
    int code = -1;
    const std::string log = RunShell(
        "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
        "--no-first-run --user-data-dir=" +
            TempPath("chromium_profile") + " " + flags + " file://" + html + " 2>&1",
        code);
    ASSERT_EQ(code, 0) << "chromium failed (is it installed? make test installs it):\n" << log;
}

std::string Shell(const std::string& command) {
    int code = -1;
    const std::string out = RunShell(command + " 2>&1", code);
    EXPECT_EQ(code, 0) << command << ":\n" << out;
    return out;
}

// The bands of pixel rows with dark pixels in them, [top, top + height), apart by more than a blank gap of
// a symbol's own (the space between its bars and its text). A table row's light rule does not count.
constexpr int kGap = 20;
constexpr int kMargin = kGap / 2;

std::vector<std::pair<int, int>> InkBands(const Png& picture) {
    std::vector<std::pair<int, int>> bands;
    int top = -1, last = -1;
    for (int y = 0; y < picture.height; ++y) {
        const auto row = picture.grey.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
        if (std::none_of(row, row + picture.width, [](std::uint8_t g) { return g < 128; })) continue;
        if (top >= 0 && y - last > kGap) {
            bands.emplace_back(top, last + 1 - top);
            top = -1;
        }
        if (top < 0) top = y;
        last = y;
    }
    if (top >= 0) bands.emplace_back(top, last + 1 - top);
    return bands;
}

// Invoices of three clients, each starting a page, three lines a page; one line's product is markup that
// would empty the page if it ran.
const char* const kHostile = "<script>document.body.innerHTML=1</script>";

std::string InvoiceData() {
    return std::string(
               "FACTURA,CLIENTE,PRODUCTO,IMPORTE\n"
               "F-1001,Acme,Tornillos,25\n"
               "F-1002,Acme,Tuercas,12.50\n"
               "F-1003,Acme,Arandelas,20\n"
               "F-1004,Acme,Clavos,3.75\n"
               "F-1005,Bravo,Martillo,14\n"
               "F-1006,Bravo,\"") +
           kHostile +
           "\",1\n"
           "F-1007,Ciguena,Sierra,25\n";
}

const char* const kInvoiceReport = R"j({
  "title": "Facturas <de> marzo",
  "data": {"path": "DATA", "textColumns": ["FACTURA"]},
  "groups": [{"name": "CLIENTE", "newPage": true}],
  "rowsPerPage": 3,
  "pageSize": "Letter",
  "groupHeader": {"CLIENTE": {"CLIENTE": "Upper(CLIENTE)"}},
  "detail": {"FACTURA": "FACTURA", "PRODUCTO": "PRODUCTO", "IMPORTE": "IMPORTE",
             "PAG": "Page()", "DE": "Pages()"},
  "groupFooter": {"CLIENTE": {"IMPORTE": "Sum(IMPORTE)"}},
  "summary": {"TOTAL": "Sum(IMPORTE)"}
})j";

// The PDF has the pages the engine counts, each page's text holds its own invoices (those whose Page() is
// its number) and "Página k de N", on a Letter sheet; the hostile product shows as the text it is.
TEST(HtmlReport, PrintsThePagesTheEngineCounts) {
    const std::string data = WriteFile("invoices.csv", InvoiceData());
    std::string definition = kInvoiceReport;
    definition.replace(definition.find("DATA"), 4, data);
    const std::string report = WriteFile("invoices.json", definition);
    const std::string html = TempPath("html_invoices.html"), pdf = TempPath("html_invoices.pdf");

    // The engine's pages, from the same report as JSON Lines.
    int code = -1;
    std::istringstream lines(RunBinary("run --report " + report + " --format json", "", code));
    ASSERT_EQ(code, 0);
    std::map<std::int64_t, std::vector<std::string>> invoices_on;
    std::int64_t pages = 0;
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json row = nlohmann::json::parse(line);
        if (row["band"] != "detail") continue;
        invoices_on[row["PAG"].get<std::int64_t>()].push_back(row["FACTURA"].get<std::string>());
        pages = row["DE"].get<std::int64_t>();
    }
    ASSERT_EQ(pages, 4);  // Acme on two pages, Bravo and Ciguena on one each

    ASSERT_EQ(RunBinary("run --report " + report + " --format html -o " + html, "", code), "");
    ASSERT_EQ(code, 0);
    Chromium("--no-pdf-header-footer --print-to-pdf=" + pdf, html);

    const std::string info = Shell("pdfinfo " + pdf);
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(letter)"), std::string::npos) << info;
    for (std::int64_t k = 1; k <= pages; ++k) {
        const std::string text = Shell("pdftotext -enc UTF-8 -f " + std::to_string(k) + " -l " +
                                       std::to_string(k) + " " + pdf + " -");
        EXPECT_NE(text.find("P\xC3\xA1gina " + std::to_string(k) + " de " + std::to_string(pages)),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Facturas <de> marzo"), std::string::npos) << text;
        for (const auto& [page, invoices] : invoices_on)
            for (const std::string& invoice : invoices)
                EXPECT_EQ(text.find(invoice) != std::string::npos, page == k) << invoice << " on page " << k;
        if (k == 3) {
            EXPECT_NE(text.find(kHostile), std::string::npos) << text;
        }
    }
    for (const std::string& path : {data, report, html, pdf}) std::remove(path.c_str());
}

// Every barcode of the document, photographed at 300 dpi (a CSS pixel is 1/96 inch), reads back to its value.
// One symbol a row, read in the band of the picture that row inks.
TEST(HtmlReport, BarcodesReadFromTheScreen) {
    const std::string data = WriteFile("codes.csv",
                                       "TIPO,VALOR\n"
                                       "EAN13,400638133393\n"
                                       "CODE128,ABC-12345\n"
                                       "QR,https://example.com/f?id=1\n"
                                       "DATAMATRIX,L0T-42\n"
                                       "EAN13,590123412345\n"
                                       "CODE128,Z9/8-77\n"
                                       "QR,https://example.com/f?id=2\n"
                                       "DATAMATRIX,Caja 7\n");
    std::string definition = R"j({"data": {"path": "DATA", "textColumns": ["VALOR"]},
        "detail": {"TIPO": "TIPO", "CODIGO": "Barcode(VALOR, TIPO)"}})j";
    definition.replace(definition.find("DATA"), 4, data);
    const std::string report = WriteFile("codes.json", definition);
    const std::string html = TempPath("html_codes.html"), png = TempPath("html_codes.png");
    int code = -1;
    ASSERT_EQ(RunBinary("run --report " + report + " --format html -o " + html, "", code), "");
    Chromium("--force-device-scale-factor=3.125 --window-size=860,1140 --screenshot=" + png, html);

    const Png picture = DecodePng(ReadFile(png));
    ASSERT_GT(picture.width, 0);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::Code128 |
                     ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix);
    std::multiset<std::pair<std::string, std::string>> read;
    for (const auto& [ink_top, ink_height] : InkBands(picture)) {
        // With light rows around it, for the symbol's quiet zone.
        const int top = std::max(ink_top - kMargin, 0);
        const int height = std::min(ink_top + ink_height + kMargin, picture.height) - top;
        const ZXing::ImageView band(picture.grey.data() + static_cast<std::size_t>(top) * picture.width,
                                    picture.width, height, ZXing::ImageFormat::Lum);
        const ZXing::Result r = ZXing::ReadBarcode(band, hints);
        if (r.isValid()) read.insert({ZXing::ToString(r.format()), r.text()});
    }
    const std::multiset<std::pair<std::string, std::string>> expected = {
        {"EAN-13", "4006381333931"},
        {"EAN-13", "5901234123457"},
        {"Code128", "ABC-12345"},
        {"Code128", "Z9/8-77"},
        {"QRCode", "https://example.com/f?id=1"},
        {"QRCode", "https://example.com/f?id=2"},
        {"DataMatrix", "L0T-42"},
        {"DataMatrix", "Caja 7"}};
    EXPECT_EQ(read, expected);
    for (const std::string& path : {data, report, html, png}) std::remove(path.c_str());
}

// A report of no records is still one page, with its footer, in a whole document.
TEST(HtmlReport, NoRecordsPrintOnePage) {
    const std::string data = WriteFile("empty.csv", "X\n");
    int code = -1;
    const std::string html = RunBinary("run --data " + data + " --formula X=X --format html", "", code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u) << html;
    EXPECT_NE(html.find("<footer>P\xC3\xA1gina 1 de 1</footer>"), std::string::npos) << html;
    EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
    std::remove(data.c_str());
}

}  // namespace
}  // namespace informula::cli
