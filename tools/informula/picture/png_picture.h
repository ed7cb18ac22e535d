// A module grid as a PNG image, through libpng: 1-bit greyscale, `scale` pixels per module, black modules
// on white. Text lines are not drawn (there is no font to draw them with).
#pragma once

#include <ostream>
#include <string>

#include "module_grid.h"

namespace informula::picture {

// The most pixels along either side of a PNG: libpng's own default limit, which readers share.
inline constexpr long kMaxPngSide = 1000000;

// Writes the image to `out`. False, with the reason in `error`, when the image would be too large or the
// writing fails; `out` may then hold part of an image.
bool WritePng(const ModuleGrid& grid, int scale, std::ostream& out, std::string& error);

}  // namespace informula::picture
