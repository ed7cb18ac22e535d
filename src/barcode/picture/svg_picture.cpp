#include "informula/barcode/picture/svg_picture.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "informula/values/number_text.h"

namespace informula::picture {
namespace {

// A length in user units; text centres fall on half modules, so one decimal place is all that is needed.
std::string Units(double v) {
    if (v == std::floor(v)) return std::to_string(static_cast<std::int64_t>(v));
    return TrimmedNumberText(Number::Dec(v, 1));
}

// True when row `y` has a dark run exactly over [first, end): dark inside, light (or the edge) on each side.
bool HasRun(const ModuleGrid& grid, int y, int first, int end) {
    const std::string& row = grid.Row(y);
    if (first > 0 && row[static_cast<std::size_t>(first - 1)] == '1') return false;
    if (end < grid.Width() && row[static_cast<std::size_t>(end)] == '1') return false;
    for (int x = first; x < end; ++x)
        if (row[static_cast<std::size_t>(x)] != '1') return false;
    return true;
}

// The rectangles of row `y`: each run that does not continue one from the row above, as tall as the rows
// below repeat it.
void AppendRowRuns(const ModuleGrid& grid, int y, int scale, std::string& d) {
    // A row stored as the same pattern as the one above it repeats all of its runs.
    if (y > 0 && &grid.Row(y) == &grid.Row(y - 1)) return;
    const std::string& row = grid.Row(y);
    for (int x = 0; x < grid.Width();) {
        if (row[static_cast<std::size_t>(x)] != '1') {
            ++x;
            continue;
        }
        int end = x;
        while (end < grid.Width() && row[static_cast<std::size_t>(end)] == '1') ++end;
        if (y == 0 || !HasRun(grid, y - 1, x, end)) {
            int height = 1;
            while (y + height < grid.Height() && HasRun(grid, y + height, x, end)) ++height;
            const std::string w = std::to_string((end - x) * scale);
            d += 'M';
            d += std::to_string(x * scale);
            d += ' ';
            d += std::to_string(y * scale);
            d += 'h';
            d += w;
            d += 'v';
            d += std::to_string(height * scale);
            d += "h-";
            d += w;
            d += 'z';
        }
        x = end;
    }
}

// Text content for XML: the markup characters as entities, the control characters XML 1.0 forbids as blanks.
std::string EscapeXml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out;
}

std::string TextElement(const TextLine& line, int scale) {
    std::string element = "<text x=\"";
    for (std::size_t i = 0; i < line.centres.size(); ++i) {
        if (i > 0) element += ' ';
        element += Units(line.centres[i] * scale);
    }
    element += "\" y=\"";
    element += std::to_string(line.baseline * scale);
    element += "\">";
    element += EscapeXml(line.text);
    element += "</text>\n";
    return element;
}

// "#000" and "#fff" as before for black and white; any other colour as "#rrggbb".
std::string Hex(const Rgb& c) {
    if (c.r == 0 && c.g == 0 && c.b == 0) return "#000";
    if (c.r == 255 && c.g == 255 && c.b == 255) return "#fff";
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s = "#";
    for (const std::uint8_t v : {c.r, c.g, c.b}) {
        s += kDigits[v >> 4];
        s += kDigits[v & 15];
    }
    return s;
}

}  // namespace

std::string WriteSvg(const ModuleGrid& grid, int scale, const PictureStyle& style) {
    const std::string width = std::to_string(grid.Width() * scale);
    const std::string height = std::to_string(grid.Height() * scale);
    std::string d;
    for (int y = 0; y < grid.Height(); ++y) AppendRowRuns(grid, y, scale, d);
    // A length in millimetres to three places (a micrometre), without trailing zeros.
    const auto mm = [&](int modules) {
        std::string text = TrimmedNumberText(Number::Dec(modules * style.module_mm, 3));
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.') text.pop_back();
        }
        return text + "mm";
    };
    const std::string dark = Hex(style.dark), light = Hex(style.light);

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      (style.module_mm > 0 ? mm(grid.Width()) : width) + "\" height=\"" +
                      (style.module_mm > 0 ? mm(grid.Height()) : height) + "\" viewBox=\"0 0 " + width + " " +
                      height + "\" shape-rendering=\"crispEdges\">\n";
    svg += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + light + "\"/>\n";
    svg += "<path fill=\"" + dark + "\" d=\"" + d + "\"/>\n";
    if (!grid.text.empty()) {
        svg += "<g font-family=\"monospace\" font-size=\"" + std::to_string(grid.font_size * scale) +
               "\" text-anchor=\"middle\" fill=\"" + dark + "\">\n";
        for (const TextLine& line : grid.text) svg += TextElement(line, scale);
        svg += "</g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace informula::picture
