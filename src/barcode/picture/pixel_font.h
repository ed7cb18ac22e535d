// A 5 x 7 bitmap font of the digits, the capital letters and the punctuation barcode texts carry, so that a
// PNG shows the human-readable line without a font library: each glyph pixel is one module.
#pragma once

#include "informula/barcode/picture/module_grid.h"

namespace informula::picture {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;  // glyph and one blank column, for text centred as a whole

// The glyph row `row` (0 at the top) of a character as 5 characters "1" (dark) or "0"; lower-case letters
// take the capitals' glyphs, and a character without a glyph is blank.
const char* GlyphRow(char c, int row);

// Paints every text line of the grid into its modules, the glyphs' bottom row just above each line's
// baseline, and empties grid.text. Pixels outside the grid are dropped.
void PaintText(ModuleGrid& grid);

}  // namespace informula::picture
