// Texts inside the engine are Windows-1252 bytes; hosts mostly hold UTF-8. These convert at the edge.
//
//   std::string error;
//   std::optional<std::string> bytes = FromUtf8("ñandú", TextMode::Windows1252, error);  // 5 bytes
//   std::string utf8 = ToUtf8(*bytes, TextMode::Windows1252);                           // "ñandú" again
//
// Windows-1252 mode maps every one of the 256 bytes to one character and back, so any byte string survives
// ToUtf8 then FromUtf8. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the C1 controls of the same value, as Windows converts them. A character outside the code page (an
// emoji, a CJK letter, "ā") has no byte: FromUtf8 refuses the whole text and names the character, rather
// than replacing it silently. Bytes mode maps U+0000..U+00FF to the bytes 0..255 one to one, for hosts that
// carry raw bytes through a UTF-8 channel.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace informula {

enum class TextMode {
    Windows1252,  // UTF-8 <-> Windows-1252; a character without a Windows-1252 byte is an error
    Bytes,        // U+0000..U+00FF <-> bytes 0..255, one to one (lossless for any byte string)
};

// UTF-8 to bytes. On failure (malformed UTF-8, or a character without a byte) answers nullopt and says
// why in `error`.
std::optional<std::string> FromUtf8(std::string_view utf8, TextMode mode, std::string& error);
// Bytes to UTF-8 (always possible).
std::string ToUtf8(std::string_view bytes, TextMode mode);

// True when the text is well-formed UTF-8 (whatever its characters).
bool IsWellFormedUtf8(std::string_view s) noexcept;

// ASCII is the same characters in UTF-8 and in either mode, so that FromUtf8 and ToUtf8 give such a text
// back as it is: a caller that converts text after text may spare itself the conversion when this holds.
inline bool IsAscii(std::string_view s) noexcept {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace informula
