/*
 * Picks the rows and columns for a PDF417 symbol's codewords and draws each row as "1"/"0" module
 * characters. ChooseSize tries each allowed column count and keeps the size nearest the aspect
 * target. RenderRows then writes each row: the start pattern, the left row indicator, that row's
 * codewords and then either the right indicator and stop pattern or the compact stop. The pattern
 * cluster for a row is chosen by its row number modulo 3.
 */
#include "pdf417/pdf417_layout.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "pdf417/pdf417_tables.h"

namespace informula::barcode::pdf417 {
namespace {

// The automatic size aims at a symbol this many times as wide as tall.
constexpr int kAspect = 2;

// The eight characters of a byte's modules, most significant bit first.
constexpr std::array<std::array<char, 8>, 256> BuildByteChars() {
    std::array<std::array<char, 8>, 256> chars{};
    for (int v = 0; v < 256; ++v)
        for (int b = 0; b < 8; ++b) chars[v][b] = ((v >> (7 - b)) & 1) ? '1' : '0';
    return chars;
}
constexpr std::array<std::array<char, 8>, 256> kByteChars = BuildByteChars();

// Writes the low 17 bits of the pattern as characters, most significant first: bits 16 to 9
// through one byte lookup, bits 8 to 1 through another, then bit 0.
char* PutPattern(std::uint32_t pattern, char* at) {
    std::memcpy(at, kByteChars[(pattern >> 9) & 0xFFu].data(), 8);
    std::memcpy(at + 8, kByteChars[(pattern >> 1) & 0xFFu].data(), 8);
    at[16] = (pattern & 1u) ? '1' : '0';
    return at + kCodewordModules;
}

char* Put(std::string_view modules, char* at) {
    std::memcpy(at, modules.data(), modules.size());
    return at + modules.size();
}

}  // namespace

bool ChooseSize(int codewords, int columns, bool compact, Size& out) {
    const int first = columns == 0 ? kMinColumns : columns;
    const int last = columns == 0 ? kMaxColumns : columns;
    bool found = false;
    long best_distance = 0;
    int best_spare = 0;
    for (int c = first; c <= last; ++c) {
        // The fewest rows that hold the codewords, rounded up: 100 codewords in 7 columns give
        // (100 + 6) / 7 = 15 rows.
        int r = (codewords + c - 1) / c;
        if (r < kMinRows) r = kMinRows;
        // A skipped size never sets found, so a fixed column count that cannot hold the codewords
        // makes the call return false.
        if (r > kMaxRows || r * c > kMaxCodewords) continue;
        // |width - kAspect * height| in modules, against the best so far.
        const long distance = std::labs(static_cast<long>(RowModules(c, compact)) - kAspect * kRowHeight * r);
        const int spare = r * c - codewords;
        // The comparisons are strict, so on equal distance and spare the earlier, narrower column
        // count stays.
        if (!found || distance < best_distance || (distance == best_distance && spare < best_spare)) {
            found = true;
            best_distance = distance;
            best_spare = spare;
            out.rows = r;
            out.columns = c;
        }
    }
    return found;
}

int LeftRowIndicator(int row, const Size& size, int level) {
    // Each group of three rows adds 30: for row 4 of 10 rows at level 2, this gives 30 + 3 * 2 + 9
    // % 3 = 36.
    const int base = 30 * (row / 3);
    switch (row % 3) {
        case 0:
            return base + (size.rows - 1) / 3;
        case 1:
            return base + 3 * level + (size.rows - 1) % 3;
        default:
            return base + size.columns - 1;
    }
}

int RightRowIndicator(int row, const Size& size, int level) {
    const int base = 30 * (row / 3);
    switch (row % 3) {
        case 0:
            return base + size.columns - 1;
        case 1:
            return base + (size.rows - 1) / 3;
        default:
            return base + 3 * level + (size.rows - 1) % 3;
    }
}

void RenderRows(const std::uint16_t* codewords, const Size& size, int level, bool compact, char* chars,
                int stride) {
    for (int r = 0; r < size.rows; ++r) {
        const std::array<std::uint32_t, kValues>& cluster = kPatterns[static_cast<std::size_t>(r % 3)];
        char* at = Put(kStartPattern, chars + static_cast<std::ptrdiff_t>(r) * stride);
        at = PutPattern(cluster[static_cast<std::size_t>(LeftRowIndicator(r, size, level))], at);
        const std::uint16_t* row = codewords + static_cast<std::ptrdiff_t>(r) * size.columns;
        // Codewords are stored row after row, so row r starts at r * columns.
        for (int c = 0; c < size.columns; ++c) at = PutPattern(cluster[row[c]], at);
        // Compact rows have no right row indicator.
        if (compact) {
            Put(kCompactStop, at);
        } else {
            at = PutPattern(cluster[static_cast<std::size_t>(RightRowIndicator(r, size, level))], at);
            Put(kStopPattern, at);
        }
    }
}

}  // namespace informula::barcode::pdf417
