#include "pdf417/pdf417_encoder.h"

#include <memory>
#include <string>
#include <vector>

#include "pdf417/pdf417_codewords.h"
#include "pdf417/pdf417_compaction.h"
#include "pdf417/pdf417_standard.h"

namespace informula::barcode::pdf417 {
namespace {

// The recommended level for so many data codewords; the highest that still fits when that one does not.
int AutomaticLevel(int data) {
    int level = kRecommendedLevels.back().level;
    for (const RecommendedLevel& row : kRecommendedLevels) {
        if (data <= row.most_data) {
            level = row.level;
            break;
        }
    }
    while (level > 0 && data + EcCodewords(level) > kMaxCodewords) --level;
    return level;
}

}  // namespace

Fit Encode(std::string_view bytes, bool eci, const Pdf417Options& options, Symbol& out) {
    const int least_ec = EcCodewords(options.level < 0 ? 0 : options.level);
    Compaction compaction;
    const int stream = compaction.Plan(bytes, eci, kMaxCodewords - 1 - least_ec);
    if (stream < 0) return Fit::kTooLong;
    const int data = 1 + stream;  // the length descriptor first
    const int level = options.level < 0 ? AutomaticLevel(data) : options.level;
    const int ec = EcCodewords(level);
    if (!ChooseSize(data + ec, options.columns, options.compact, out.size))
        return ChooseSize(data + ec, 0, options.compact, out.size) ? Fit::kColumnsTooFew : Fit::kTooLong;
    const int slots = out.size.rows * out.size.columns;
    std::uint16_t* cw = out.codewords.data();
    cw[0] = static_cast<std::uint16_t>(slots - ec);
    compaction.Write(cw + 1);
    for (int i = data; i < slots - ec; ++i) cw[i] = kPad;
    AppendErrorCorrection(cw, slots - ec, level);
    out.level = level;
    out.compact = options.compact;
    return Fit::kOk;
}

int RowWidth(const Symbol& symbol) {
    return RowModules(symbol.size.columns, symbol.compact);
}

void RenderRows(const Symbol& symbol, char* chars, int stride) {
    RenderRows(symbol.codewords.data(), symbol.size, symbol.level, symbol.compact, chars, stride);
}

ArrayPtr EncodeStandard(std::string_view bytes, bool eci, const Pdf417Options& options, Fit& fit) {
    Symbol symbol;
    fit = Encode(bytes, eci, options, symbol);
    if (fit != Fit::kOk) return MakeArray();
    const int width = RowWidth(symbol);
    const int rows = symbol.size.rows;
    // The rows are drawn once into the thread's buffer, then each becomes its kRowHeight texts: one
    // allocation per text, none besides. The texts go into a block of values reserved at the end of
    // the previous call, which the array then takes over; the block for the next call is reserved
    // last. So the texts come first: the small blocks a previous symbol's rows freed are taken back as
    // they are, rather than merged first (which a large request has the allocator do) and split again.
    thread_local std::vector<char> chars;
    chars.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    RenderRows(symbol, chars.data(), width);
    const std::size_t count = static_cast<std::size_t>(rows) * kRowHeight;
    thread_local std::vector<Value> items;
    if (items.capacity() > 2 * count)
        std::vector<Value>().swap(items);  // a small symbol carries no large block
    items.reserve(count);
    for (int r = 0; r < rows; ++r) {
        const std::string_view row(chars.data() + static_cast<std::ptrdiff_t>(r) * width,
                                   static_cast<std::size_t>(width));
        for (int h = 0; h < kRowHeight; ++h) items.emplace_back(std::string(row));
    }
    auto array = std::make_shared<Array>();
    array->items.swap(items);
    items.reserve(count);
    return array;
}

}  // namespace informula::barcode::pdf417
