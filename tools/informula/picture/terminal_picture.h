// A module grid as text for a terminal, with Unicode half blocks: one character per module column, two
// module rows per line.
#pragma once

#include <string>

#include "informula/barcode/picture/module_grid.h"

namespace informula::picture {

// The lines, each ending with a line end, ceil(height / 2) of them, each Width() characters wide; the lower
// half of the last line of an odd height is blank. Light modules are drawn as block halves and dark modules
// left blank: on a terminal with light text on a dark background, as most are set up, the blocks show light
// and the blanks dark, so a phone camera sees the symbol the right way round. (On a light background it
// shows inverted, which many readers refuse.)
std::string WriteTerminal(const ModuleGrid& grid);

}  // namespace informula::picture
