// How a picture is coloured and sized beyond its modules: shared by the SVG and PNG writers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace informula::picture {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct PictureStyle {
    Rgb dark{0, 0, 0};
    Rgb light{255, 255, 255};
    bool coloured = false;  // dark or light differ from black on white (a PNG then carries a palette)
    int dpi = 0;            // PNG: the resolution stored in its pHYs chunk; 0 stores none
    double module_mm = 0;   // SVG: the module's width in millimetres, giving the picture's size; 0 none
};

// The most dots per inch a picture states: far beyond any printer, small enough to stay exact in pHYs.
inline constexpr int kMaxDpi = 100000;

// A colour written "#RRGGBB", "RRGGBB" or "#RGB" in hexadecimal digits of either case; nullopt otherwise.
std::optional<Rgb> ParseColour(std::string_view text);

}  // namespace informula::picture
