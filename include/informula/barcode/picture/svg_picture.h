// A module grid as an SVG document.
//
// The dark modules are one <path>: each horizontal run of dark modules in a row is a rectangle, and a run
// repeated in the rows below it (a bar, a column of a matrix) is one taller rectangle, so the path stays
// small however tall the bars are. Every rectangle is written "M<x> <y>h<w>v<h>h-<w>z" in user units, with
// `scale` user units per module; a white rectangle behind and crispEdges keep the module edges sharp. The
// grid's text lines, if any, stand under the bars in a monospace font.
#pragma once

#include <string>

#include "informula/barcode/picture/module_grid.h"
#include "informula/barcode/picture/picture_style.h"

namespace informula::picture {

// The SVG text, ending with a line end. The grid's text lines must be UTF-8 here; characters that XML does
// not allow (the control characters, such as the GS1 group separator) are drawn as blanks.
// The style's colours fill the background, the modules and the text; with a module width the root element's
// width and height are in millimetres, the viewBox still in user units.
std::string WriteSvg(const ModuleGrid& grid, int scale, const PictureStyle& style = {});

}  // namespace informula::picture
