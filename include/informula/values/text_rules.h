// Windows-1252 texts with Spanish case mapping and collation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace informula {

// Selects the Spanish Windows-1252 text rules for the whole process. They are the only rules the system
// knows, and every text operation assumes them; programs call this first, as a statement of intent.
void SelectSpanishWindows1252() noexcept;

// Case mapping: ASCII letters and the accented pairs Á á, À à, Ä ä, Ç ç, É é, È è, Ë ë, Í í, Ì ì, Ï ï,
// Ñ ñ, Ó ó, Ò ò, Ö ö, Ú ú, Ù ù, Ü ü. Every other byte maps to itself.
unsigned char UpperByte(unsigned char c) noexcept;
unsigned char LowerByte(unsigned char c) noexcept;
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Upper-cases into `out`, reusing its storage.
void UpperCaseInto(std::string_view s, std::string& out);

// Collation weight of a byte; no two bytes share a weight.
std::uint8_t CollationWeight(unsigned char c) noexcept;

// Empty, or only blanks, tabs, carriage returns and line feeds.
bool IsBlankText(std::string_view s) noexcept;

// Trimmed (as Trim) and upper-cased: the normal form of keys and names.
std::string NormalizedText(std::string_view s);

}  // namespace informula
