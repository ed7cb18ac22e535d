// Texts cross the JSON boundary as UTF-8; inside the engine they are Windows-1252 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace informula::cli {

enum class TextMode {
    Windows1252,  // UTF-8 <-> Windows-1252; a character without a Windows-1252 byte is an error
    Bytes,        // U+0000..U+00FF <-> bytes 0..255, one to one (lossless for any byte string)
};

// UTF-8 to bytes. On failure answers nullopt and says why in `error`.
std::optional<std::string> FromUtf8(std::string_view utf8, TextMode mode, std::string& error);
// Bytes to UTF-8 (always possible).
std::string ToUtf8(std::string_view bytes, TextMode mode);

}  // namespace informula::cli
