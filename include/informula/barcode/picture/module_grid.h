// A barcode description record laid out as a grid of modules, quiet zone included: what every picture
// format draws from, so that the SVG, the PNG and the terminal show the same symbol.
//
// Matrix symbols become their matrix inside a quiet zone of "margenModulos" on every side. Linear symbols
// become bars of a chosen height between the record's left and right quiet zones; above and below them
// stands a light band as wide as the narrower of the two, since the record states none of its own. With
// human-readable text asked for (and "mostrarTexto" true) the grid leaves room for the text under the bars
// and says where each character goes; EAN-13, EAN-8, UPC-A and UPC-E then take their usual layout (ISO/IEC
// 15420): the guard bars (for UPC-A with the first and last digits' bars) reach further down than the
// others, the digits stand in groups under the halves, and the first digit of an EAN-13, UPC-A or UPC-E
// stands in the quiet zone left of the start guard, the last of a UPC-A or UPC-E right of the end guard.
// An add-on's bars start lower, its digits above them. Bearer bars ("soporteModulos") run above and below
// the bars across the quiet zones, or frame them ("soporteMarco").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "informula/values/value.h"

namespace informula::picture {

// The widest quiet zone a picture accepts, in modules: far beyond any symbology's need, and small enough
// that a mistyped number cannot ask for a huge picture.
inline constexpr int kMaxQuietZone = 100;

// Text under the bars, in module units. Each character is centred on its own entry of `centres` (so EAN
// digits stand under their own modules whatever the font), or, with a single entry, the whole text is
// centred there. The text is as the record holds it (engine bytes); the SVG writer wants it as UTF-8.
struct TextLine {
    std::string text;
    std::vector<double> centres;
    int baseline = 0;
};

// Rows of "1" (dark) and "0" (light), top to bottom. Equal rows are stored once: a linear symbol is the same
// row many times, and storing it once keeps a long Code 128 symbol small.
class ModuleGrid {
  public:
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return static_cast<int>(rows_.size()); }
    // The row's modules; `y` must be below Height().
    const std::string& Row(int y) const noexcept { return patterns_[rows_[static_cast<std::size_t>(y)]]; }
    bool Dark(int x, int y) const noexcept { return Row(y)[static_cast<std::size_t>(x)] == '1'; }

    // Appends `count` copies of a row of Width() modules (the first row sets the width).
    void AddRows(std::string row, int count);
    // Puts a row of Width() modules in place of row `y`, which must be below Height().
    void ReplaceRow(int y, std::string row);

    std::vector<TextLine> text;  // empty unless text was asked for and the record shows it
    int font_size = 0;           // in modules, when there is text

  private:
    int width_ = 0;
    std::vector<std::string> patterns_;
    std::vector<std::size_t> rows_;  // index into patterns_ per row
};

struct GridOptions {
    int bar_height = 10;            // linear symbols: height of the bars, in modules
    bool human_readable = false;    // leave room for the text under linear symbols
    bool text_in_modules = false;   // with human_readable: the text painted into the modules (pixel_font.h)
    std::optional<int> quiet_zone;  // replaces the record's quiet zones on every side
};

// The tallest bars a linear picture takes, in modules.
inline constexpr int kMaxBarHeight = 1000;

// The bar height that looks right for a symbology at print proportions, in modules: EAN-13 and UPC-A 69,
// EAN-8 55, UPC-E 69 (their nominal 22.85 mm and 18.23 mm bars at the 0.33 mm module); ITF-14 64 (its
// 32 mm bars at the 0.5 mm module); the others 50.
int StandardBarHeight(std::string_view barcode_tipo);

// The grid of a record. An error record answers nullopt with its "error" text in `error`; so does a value
// that is no well-formed linear or matrix record, with a message that says what is wrong.
std::optional<ModuleGrid> BuildModuleGrid(const Value& record, const GridOptions& options,
                                          std::string& error);

}  // namespace informula::picture
