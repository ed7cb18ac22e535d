// Byte- and character-oriented text primitives. Positions count from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "informula/values/value.h"

namespace informula {

// The longest text the engine builds: 16 MiB, far beyond any report field. Operations that would build a
// longer one (repeats, paddings, replacements, concatenations) refuse instead of exhausting memory.
inline constexpr std::int64_t kMaxTextBytes = std::int64_t{16} << 20;

// Byte equality by 16 and 8 bytes a step, the last word overlapping the one before: the short names, texts
// and formulas compared once per lookup, where a call to memcmp costs more than the comparison.
inline bool SameText(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    std::size_t n = a.size();
    if (n >= 8) {
        for (; n > 16; x += 16, y += 16, n -= 16) {
            std::uint64_t u[2], v[2];
            std::memcpy(u, x, 16);
            std::memcpy(v, y, 16);
            if (((u[0] ^ v[0]) | (u[1] ^ v[1])) != 0) return false;
        }
        if (n > 8) {
            std::uint64_t u, v;
            std::memcpy(&u, x, 8);
            std::memcpy(&v, y, 8);
            if (u != v) return false;
        }
        std::uint64_t u, v;
        std::memcpy(&u, x + n - 8, 8);
        std::memcpy(&v, y + n - 8, 8);
        return u == v;
    }
    if (n >= 4) {
        std::uint32_t u1, v1, u2, v2;
        std::memcpy(&u1, x, 4);
        std::memcpy(&v1, y, 4);
        std::memcpy(&u2, x + n - 4, 4);
        std::memcpy(&v2, y + n - 4, 4);
        return u1 == v1 && u2 == v2;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

// Removes trailing blanks (byte 32 only), then leading blanks, tabs, line feeds and carriage returns.
std::string Trim(std::string_view s);
std::string_view TrimView(std::string_view s) noexcept;
std::string LTrim(std::string_view s);  // leading blanks, tabs, LF, CR
std::string RTrim(std::string_view s);  // trailing blanks only

// Byte position of the first/last occurrence, or 0 (also for an empty or too long needle).
std::int64_t Find(std::string_view needle, std::string_view text) noexcept;
std::int64_t FindLast(std::string_view needle, std::string_view text) noexcept;

// Bytes from `start` (0 counts as 1, negative counts from the end), `count` bytes or to the end.
std::string Substring(std::string_view text, std::int64_t start);
std::string Substring(std::string_view text, std::int64_t start, std::int64_t count);
std::string LeftPart(std::string_view text, std::int64_t n);
std::string RightPart(std::string_view text, std::int64_t n);

// Characters by a tolerant UTF-8 segmentation: a Windows-1252 text is, ordinarily, one character per byte,
// while a UTF-8 text is cut at character boundaries.
std::int64_t CharacterCount(std::string_view text) noexcept;
std::string CharacterSubstring(std::string_view text, std::int64_t start);
std::string CharacterSubstring(std::string_view text, std::int64_t start, std::int64_t count);

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);
std::string PadLeft(std::string_view text, std::int64_t width);
std::string Repeat(std::string_view text, std::int64_t count);
std::string Blanks(std::int64_t count);
// Pieces between occurrences of the delimiter; n occurrences give n + 1 pieces.
ArrayPtr Split(std::string_view text, std::string_view delimiter);
std::string ByteText(std::int64_t n);                        // low 8 bits
std::int64_t FirstByteCode(std::string_view text) noexcept;  // 0 for the empty text
std::string HexByte(std::int64_t n);                         // low 8 bits, two upper-case digits
// Up to and including the last "\", "/" or ":" among the first 263 characters; "" when none.
std::string DirectoryPart(std::string_view path);
// The platform's separator between directory and file names.
std::string_view PathSeparator() noexcept;

}  // namespace informula
