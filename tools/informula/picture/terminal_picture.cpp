/*
 * Draws a module grid as terminal text, folding each pair of module rows into one line of
 * half-block characters.
 */
#include "terminal_picture.h"

namespace informula::picture {

std::string WriteTerminal(const ModuleGrid& grid) {
    // Indexed by (upper light) * 2 + (lower light).
    static constexpr const char* kCells[4] = {" ", "\u2584", "\u2580", "\u2588"};
    std::string out;
    for (int y = 0; y < grid.Height(); y += 2) {
        for (int x = 0; x < grid.Width(); ++x) {
            const bool upper = !grid.Dark(x, y);
            const bool lower = y + 1 < grid.Height() && !grid.Dark(x, y + 1);
            // A light upper module over a dark lower one gives index 2.
            out += kCells[(upper ? 2 : 0) + (lower ? 1 : 0)];
        }
        out += '\n';
    }
    return out;
}

}  // namespace informula::picture
