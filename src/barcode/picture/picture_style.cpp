/*
 * Parses "#RGB", "#RRGGBB" or a bare six-digit hex colour into an Rgb, and gives nullopt for any
 * other text.
 */
#include "informula/barcode/picture/picture_style.h"

namespace informula::picture {
namespace {

// A result of -1 makes ParseColour reject the whole text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Rgb> ParseColour(std::string_view text) {
    if (!text.empty() && text[0] == '#')
        text.remove_prefix(1);
    else if (text.size() != 6)
        return std::nullopt;  // "#RGB" needs its "#": "123" reads as nothing
    if (text.size() != 3 && text.size() != 6) return std::nullopt;
    int v[6];
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((v[i] = HexDigit(text[i])) < 0) return std::nullopt;
    const auto channel = [&](std::size_t k) {
        // A short-form digit is scaled by 17, so "f" gives 255 and "8" gives 136.
        return static_cast<std::uint8_t>(text.size() == 3 ? v[k] * 17 : v[2 * k] * 16 + v[2 * k + 1]);
    };
    return Rgb{channel(0), channel(1), channel(2)};
}

}  // namespace informula::picture
