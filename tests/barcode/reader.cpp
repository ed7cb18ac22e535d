/*
 * Draws a module matrix or a module string as an 8-bit greyscale image, white with black dark
 * modules and a light quiet zone, and decodes it with zxing-cpp limited to one format. ReadMatrix
 * and both ReadLinear overloads only build pixels and hints. The format-only ReadLinear turns its
 * format into hints with Only and delegates. All three end in Read, which copies the decoder's
 * result into a Reading.
 */
#include "barcode/reader.h"

#include <ZXing/ReadBarcode.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace informula::readback {
namespace {

// The hints are taken by value, so switching off rotation and downscaling here leaves the caller's
// hints untouched.
Reading Read(const std::vector<std::uint8_t>& pixels, int width, int height, ZXing::DecodeHints hints,
             int scale) {
    // The image is drawn upright at a known scale, so neither search is needed.
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    const ZXing::ImageView image(pixels.data(), width, height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(image, hints);
    Reading reading;
    reading.valid = result.isValid();
    // A failed decode returns the defaults: empty strings and side 0.
    if (!reading.valid) return reading;
    reading.bytes.assign(result.bytes().begin(), result.bytes().end());
    reading.text = result.text();
    reading.has_eci = result.hasECI();
    reading.ec_level = result.ecLevel();
    reading.symbology = result.symbologyIdentifier();
    const auto& corners = result.position();
    const double dx = corners.topRight().x - corners.topLeft().x;
    const double dy = corners.topRight().y - corners.topLeft().y;
    // The length of the top edge in pixels, divided by the scale and rounded, gives modules.
    // Example: an edge of about 63 pixels at scale 3 gives 21.
    reading.side = static_cast<int>(std::lround(std::hypot(dx, dy) / scale));
    return reading;
}

ZXing::DecodeHints Only(ZXing::BarcodeFormat format) {
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    return hints;
}

}  // namespace

Reading ReadMatrix(const Array& rows, ZXing::BarcodeFormat format, int quiet, int scale) {
    // Rows may be wider than they are many (rectangular Data Matrix); the first row gives the width.
    const int n = static_cast<int>(rows.Len());
    // With no rows the image is only quiet zone.
    const int cols = n == 0 ? 0 : static_cast<int>(rows.items[0].AsText().size());
    // Example: 21 rows with quiet 4 at scale 3 give (21 + 8) × 3 = 87 pixels.
    const int height = (n + 2 * quiet) * scale;
    const int width = (cols + 2 * quiet) * scale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 255);
    for (int r = 0; r < n; ++r) {
        const std::string& row = rows.items[r].AsText();
        // A row longer than the first row is cut at `cols`, and a shorter one leaves its tail
        // light.
        for (int c = 0; c < static_cast<int>(row.size()) && c < cols; ++c) {
            if (row[c] != '1') continue;
            // Each dark module becomes a scale×scale black block, shifted by the quiet zone in
            // both directions.
            for (int y = 0; y < scale; ++y)
                for (int x = 0; x < scale; ++x)
                    pixels[static_cast<std::size_t>((quiet + r) * scale + y) * width + (quiet + c) * scale +
                           x] = 0;
        }
    }
    return Read(pixels, width, height, Only(format), scale);
}

Reading ReadLinear(std::string_view modules, ZXing::BarcodeFormat format, int quiet_left, int quiet_right,
                   int scale, int height) {
    return ReadLinear(modules, Only(format), quiet_left, quiet_right, scale, height);
}

Reading ReadLinear(std::string_view modules, const ZXing::DecodeHints& hints, int quiet_left, int quiet_right,
                   int scale, int height) {
    // Example: 95 modules with quiet zones of 9 at scale 2 give (9 + 95 + 9) × 2 = 226 pixels.
    const int width = (quiet_left + static_cast<int>(modules.size()) + quiet_right) * scale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 255);
    // Every pixel row is identical: the bars run the full height, with quiet zones only at the
    // left and right.
    for (int y = 0; y < height; ++y)
        for (int m = 0; m < static_cast<int>(modules.size()); ++m)
            if (modules[m] == '1')
                for (int x = 0; x < scale; ++x)
                    pixels[static_cast<std::size_t>(y) * width + (quiet_left + m) * scale + x] = 0;
    return Read(pixels, width, height, hints, scale);
}

}  // namespace informula::readback
