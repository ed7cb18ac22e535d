// A module grid as a PNG image, through libpng: 1-bit greyscale, `scale` pixels per module, black modules
// on white; with colours, 1-bit with a palette of the two. Text lines are not drawn: a grid meant for a PNG
// carries its text in its modules (GridOptions::text_in_modules). A resolution goes into the pHYs chunk.
#pragma once

#include <ostream>
#include <string>

#include "informula/barcode/picture/module_grid.h"
#include "informula/barcode/picture/picture_style.h"

namespace informula::picture {

// The most pixels along either side of a PNG: libpng's own default limit, which readers share.
inline constexpr long kMaxPngSide = 1000000;

// Writes the image to `out`. False, with the reason in `error`, when the image would be too large or the
// writing fails; `out` may then hold part of an image.
bool WritePng(const ModuleGrid& grid, int scale, std::ostream& out, std::string& error,
              const PictureStyle& style = {});

}  // namespace informula::picture
