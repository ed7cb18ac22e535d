/*
 * Reads an options hash into typed settings through one table, kKeys. Each key is matched
 * case-insensitively, checked against the symbology's accepted mask and parsed by its row's
 * reader, and its bit is then recorded in given. Reading stops at the first refusal, which records
 * the row's message and the key as written. ErrorText and KeyList build their text from the same
 * table.
 */
#include "options_reader.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "datamatrix/dm_standard.h"
#include "informula/barcode/option_keys.h"
#include "informula/values/text_ops.h"

namespace informula::barcode {
namespace {

// Only A to Z fold; other bytes, including non-ASCII ones, must match exactly.
constexpr char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameAsciiFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// A whole number in [low, high] written in decimal digits, blanks around it allowed.
bool WholeText(std::string_view text, int low, int high, int& out) {
    // from_chars takes no blanks and no leading '+', so the text is trimmed first, and "+5" is
    // refused.
    const std::string_view t = TrimView(text);
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // Empty text is refused, and trailing characters such as "12a" leave end short of the text's
    // end.
    return !t.empty() && ec == std::errc() && end == t.data() + t.size() && out >= low && out <= high;
}

// A whole number in [low, high] given as a number or as a text of digits.
bool WholeIn(const Value& v, int low, int high, int& out) {
    if (v.IsText()) return WholeText(v.AsText(), low, high, out);
    if (!v.IsNumber()) return false;
    const double d = v.AsNumber().AsDouble();
    // The negated range test also refuses NaN. Checking the range before the cast keeps the cast
    // within int, and 3.5 fails the trunc test.
    if (!(d >= low && d <= high) || d != std::trunc(d)) return false;
    out = static_cast<int>(d);
    return true;
}

bool ReadEcc(const Value& v, Options& o) {
    if (!v.IsText()) return false;
    const std::string_view t = TrimView(v.AsText());
    constexpr std::string_view kLevels = "LMQH";
    if (t.size() != 1) return false;
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
        // The level is the letter's position in "LMQH" cast to EccLevel, in either case: "q" gives
        // 2.
        if (t[0] == kLevels[i] || t[0] == kLevels[i] - 'A' + 'a') {
            o.qr.ecc = static_cast<EccLevel>(i);
            return true;
        }
    }
    return false;
}

// 1 to 40, or "M1" to "M4" for Micro QR (QR refuses that form in its record).
bool ReadVersion(const Value& v, Options& o) {
    if (v.IsText()) {
        const std::string_view t = TrimView(v.AsText());
        // A leading M or m sends the rest to micro_version as 1 to 4, so "M5" is refused rather
        // than read as a QR version.
        if (!t.empty() && (t[0] == 'M' || t[0] == 'm'))
            return WholeText(t.substr(1), 1, 4, o.qr.micro_version);
    }
    // Numbers and other texts, such as " 7 ", set min_version.
    return WholeIn(v, 1, 40, o.qr.min_version);
}

bool ReadMask(const Value& v, Options& o) {
    // The reader takes the whole 0 to 7 range.
    return WholeIn(v, 0, 7, o.qr.mask);
}

// One answer for every symbology that takes it: QR, Data Matrix, Aztec and PDF417.
bool ReadEci(const Value& v, Options& o) {
    if (!v.IsLogical()) return false;
    o.eci = v.AsLogical();
    return true;
}

bool ReadEccPercent(const Value& v, Options& o) {
    return WholeIn(v, kAztecMinEccPercent, kAztecMaxEccPercent, o.aztec.ecc_percent);
}

bool ReadAi(const Value& v, Options& o) {
    if (!v.IsLogical()) return false;
    o.ai = v.AsLogical();
    // The ai flag is also copied to dm.gs1.
    o.dm.gs1 = o.ai;
    return true;
}

// "RxC", rows first, as the standard names the sizes ("8x18" is 8 rows of 18 modules).
bool ReadSize(const Value& v, Options& o) {
    if (!v.IsText()) return false;
    const std::string_view t = TrimView(v.AsText());
    // The first x or X splits rows from columns. "8x18" gives 8 rows and 18 columns, while
    // "8x18x2" fails on the column part.
    const std::size_t x = t.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int rows = 0, cols = 0;
    if (!WholeText(t.substr(0, x), 1, 144, rows) || !WholeText(t.substr(x + 1), 1, 144, cols)) return false;
    if (!dm::IsEcc200Size(rows, cols)) return false;
    o.dm.rows = rows;
    o.dm.cols = cols;
    return true;
}

bool ReadShape(const Value& v, Options& o) {
    if (!v.IsText()) return false;
    const std::string_view t = TrimView(v.AsText());
    constexpr std::pair<std::string_view, DmShape> kShapes[] = {
        {"square", DmShape::kSquare}, {"rectangle", DmShape::kRectangle}, {"any", DmShape::kAny}};
    for (const auto& [name, shape] : kShapes) {
        // The match is whole-word and case-insensitive, so "Square" matches.
        if (SameAsciiFolded(t, name)) {
            o.dm.shape = shape;
            return true;
        }
    }
    return false;
}

bool ReadLogical(const Value& v, bool& out) {
    if (!v.IsLogical()) return false;
    out = v.AsLogical();
    return true;
}

// 2 or 5 digits, the only add-on symbols there are (ISO/IEC 15420:2009, add-on symbols).
bool ReadAddon(const Value& v, Options& o) {
    if (!v.IsText()) return false;
    const std::string_view t = TrimView(v.AsText());
    // Only text is taken, which keeps leading zeros; the digits must be ASCII 0 to 9.
    if (t.size() != 2 && t.size() != 5) return false;
    for (const char c : t)
        if (c < '0' || c > '9') return false;
    o.linear.addon.assign(t);
    return true;
}

bool ReadCheck(const Value& v, Options& o) {
    return ReadLogical(v, o.linear.check);
}

bool ReadFullAscii(const Value& v, Options& o) {
    return ReadLogical(v, o.linear.full_ascii);
}

bool ReadBearer(const Value& v, Options& o) {
    return ReadLogical(v, o.linear.bearer);
}

bool ReadLevel(const Value& v, Options& o) {
    return WholeIn(v, 0, 8, o.pdf417.level);
}

bool ReadColumns(const Value& v, Options& o) {
    return WholeIn(v, 1, 30, o.pdf417.columns);
}

bool ReadCompact(const Value& v, Options& o) {
    return ReadLogical(v, o.pdf417.compact);
}

bool ReadUtf8(const Value& v, Options& o) {
    return ReadLogical(v, o.pdf417.utf8);
}

// bit is tested against accepted and then recorded in given; refused is the message reported when
// read fails.
struct KeyRow {
    std::string_view name;
    OptionKey bit;
    bool (*read)(const Value&, Options&);
    Message refused;
};

namespace option = barcode_option;

// The order of this table is the order KeyList names the keys.
constexpr KeyRow kKeys[] = {
    {option::kEcc, kKeyEcc, ReadEcc, Message::kOptionEcc},
    {option::kVersion, kKeyVersion, ReadVersion, Message::kOptionVersion},
    {option::kMask, kKeyMask, ReadMask, Message::kOptionMask},
    {option::kEci, kKeyEci, ReadEci, Message::kOptionEci},
    {option::kSize, kKeySize, ReadSize, Message::kOptionSize},
    {option::kShape, kKeyShape, ReadShape, Message::kOptionShape},
    {option::kAi, kKeyAi, ReadAi, Message::kOptionAi},
    {option::kAddon, kKeyAddon, ReadAddon, Message::kOptionAddon},
    {option::kCheck, kKeyCheck, ReadCheck, Message::kOptionCheck},
    {option::kFullAscii, kKeyFullAscii, ReadFullAscii, Message::kOptionFullAscii},
    {option::kBearer, kKeyBearer, ReadBearer, Message::kOptionBearer},
    {option::kLevel, kKeyLevel, ReadLevel, Message::kOptionLevel},
    {option::kColumns, kKeyColumns, ReadColumns, Message::kOptionColumns},
    {option::kCompact, kKeyCompact, ReadCompact, Message::kOptionCompact},
    {option::kUtf8, kKeyUtf8, ReadUtf8, Message::kOptionUtf8},
    {option::kEccPercent, kKeyEccPercent, ReadEccPercent, Message::kOptionEccPercent},
};

}  // namespace

OptionsReading ReadOptions(const Hash& options, std::uint32_t accepted) {
    OptionsReading reading;
    for (const Hash::Entry& pair : options) {
        // A nil value is skipped without marking its key as given.
        if (pair.value.IsNil()) continue;
        // A key that is not text is looked up as empty text.
        const std::string_view key =
            pair.key.IsText() ? std::string_view(pair.key.AsText()) : std::string_view();
        const KeyRow* row = nullptr;
        for (const KeyRow& k : kKeys)
            if (SameAsciiFolded(key, k.name)) row = &k;
        if (row == nullptr) {
            reading.error = Message::kOptionUnknown;
            reading.key = std::string(key);
            return reading;
        }
        // A known key the symbology does not take is refused by name before its value is read.
        if ((row->bit & accepted) == 0) {
            reading.error = Message::kOptionNotApplicable;
            reading.key = std::string(key);
            return reading;
        }
        // On a refusal, options may already hold earlier keys and partial writes; callers check
        // ok() first.
        if (!row->read(pair.value, reading.options)) {
            reading.error = row->refused;
            reading.key = std::string(key);
            return reading;
        }
        reading.options.given |= row->bit;
    }
    return reading;
}

std::string ErrorText(const OptionsReading& reading) {
    std::string text(Text(reading.error));
    // Only the not-applicable error names its key, and only the unknown-key error lists every key.
    if (reading.error == Message::kOptionNotApplicable) text.append(reading.key).append(".");
    // The keys are named from the table, so a new key is listed without touching the message.
    if (reading.error == Message::kOptionUnknown) text.append(KeyList(" y ")).append(".");
    return text;
}

std::string KeyList(std::string_view last_separator) {
    std::string text;
    constexpr std::size_t n = sizeof kKeys / sizeof kKeys[0];
    for (std::size_t k = 0; k < n; ++k)
        text.append(k == 0 ? "" : k + 1 == n ? last_separator : ", ").append(kKeys[k].name);
    return text;
}

}  // namespace informula::barcode
