#include "informula/values/encoding.h"

#include <cstdint>
#include <cstdio>

namespace informula {
namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252. The five bytes the code page leaves undefined map
// to the C1 control of the same value, as Windows itself converts them, so every byte string survives a
// round trip.
// clang-format off
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
// clang-format on

char32_t ByteToCodePoint(unsigned char b, TextMode mode) {
    if (mode == TextMode::Windows1252 && b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
    return b;
}

int CodePointToByte(char32_t cp, TextMode mode) {
    if (mode == TextMode::Bytes) return cp <= 0xFF ? static_cast<int>(cp) : -1;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] == cp) return 0x80 + k;
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code point of a well-formed UTF-8 sequence at the start of `s` and its length; 0 length when the
// sequence is malformed (a stray continuation byte, a truncated or overlong sequence, a surrogate, or a
// value beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view s, char32_t& cp) noexcept {
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t len;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        len = 2;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        len = 3;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        len = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (len > s.size()) return 0;
    for (std::size_t j = 1; j < len; ++j) {
        const auto c = static_cast<unsigned char>(s[j]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view s) noexcept {
    for (std::size_t k = 0; k < s.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(s.substr(k), cp);
        if (len == 0) return false;
        k += len;
    }
    return true;
}

std::optional<std::string> FromUtf8(std::string_view utf8, TextMode mode, std::string& error) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t k = 0; k < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(utf8.substr(k), cp);
        if (len == 0) {
            error = "invalid UTF-8 in a string";
            return std::nullopt;
        }
        const int byte = CodePointToByte(cp, mode);
        if (byte < 0) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "character U+%04X has no %s byte", static_cast<unsigned>(cp),
                          mode == TextMode::Bytes ? "single" : "Windows-1252");
            error = buf;
            return std::nullopt;
        }
        out += static_cast<char>(byte);
        k += len;
    }
    return out;
}

std::string ToUtf8(std::string_view bytes, TextMode mode) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c), mode));
    return out;
}

}  // namespace informula
