// The keys of the options hash TBarcodeUtil::Crear takes, named once: the library reads them, the command
// line writes them from its flags. What each takes, and for which symbologies, is told in barcode_util.h.
// Case does not matter where they are read.
#pragma once

#include <string_view>

namespace informula::barcode_option {

inline constexpr std::string_view kEcc = "ecc";
inline constexpr std::string_view kVersion = "version";
inline constexpr std::string_view kMask = "mask";
inline constexpr std::string_view kEci = "eci";
inline constexpr std::string_view kSize = "size";
inline constexpr std::string_view kShape = "shape";
inline constexpr std::string_view kAi = "ai";
inline constexpr std::string_view kAddon = "addon";
inline constexpr std::string_view kCheck = "check";
inline constexpr std::string_view kFullAscii = "fullascii";
inline constexpr std::string_view kBearer = "bearer";
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kColumns = "columns";
inline constexpr std::string_view kCompact = "compact";
inline constexpr std::string_view kUtf8 = "utf8";
inline constexpr std::string_view kEccPercent = "eccpercent";

}  // namespace informula::barcode_option
