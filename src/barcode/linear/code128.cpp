#include "linear/code128.h"

#include <array>
#include <cstring>

#include "linear/code128_patterns.h"

namespace informula::barcode {
namespace {

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Writes the modules of a width pattern, bar first, and returns their number; a character that is not a
// width digit 1-9 adds nothing.
constexpr int ExpandWidths(std::string_view widths, char* out) {
    int n = 0;
    for (std::size_t k = 0; k < widths.size(); ++k) {
        const int w = widths[k] - '0';
        if (w < 1 || w > 9) continue;
        for (int i = 0; i < w; ++i) out[n++] = (k % 2 == 0) ? '1' : '0';
    }
    return n;
}

// The 11 modules of every symbol character and the 13 of the stop pattern, expanded at compile time.
// Each pattern sits in 16 bytes so that it is copied with one fixed-size store.
struct ModulePatterns {
    std::array<std::array<char, 16>, 107> modules{};
    std::array<std::uint8_t, 107> length{};
};

constexpr ModulePatterns BuildModulePatterns() {
    ModulePatterns p{};
    for (int v = 0; v < 107; ++v)
        p.length[v] = static_cast<std::uint8_t>(ExpandWidths(kCode128Widths[v], p.modules[v].data()));
    return p;
}

constexpr ModulePatterns kPatterns = BuildModulePatterns();

// Calls emit(value) for every value from the start character to the last data value; false when a byte
// cannot be encoded (values emitted so far are then meaningless).
template <class Emit>
bool Walk(std::string_view text, bool gs1, Emit&& emit) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    bool set_c = DigitRunAt(text, 0) >= 4;
    emit(set_c ? kCode128StartC : kCode128StartB);
    if (gs1) emit(kCode128Fnc1);
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c == 29 && gs1) {
            emit(kCode128Fnc1);
            ++i;
            continue;
        }
        if (c < 32 || c > 126) return false;
        if (set_c) {
            if (IsDigit(c) && i + 1 < n && IsDigit(s[i + 1])) {
                emit(10 * (c - '0') + (s[i + 1] - '0'));
                i += 2;
            } else {
                emit(kCode128CodeB);
                set_c = false;
            }
        } else {
            const std::size_t run = IsDigit(c) ? DigitRunAt(text, i) : 0;
            if (run >= 4) {
                if (run % 2 == 1) {
                    emit(c - 32);
                    ++i;
                }
                emit(kCode128CodeC);
                set_c = true;
            } else {
                emit(c - 32);
                ++i;
            }
        }
    }
    return true;
}

// The check value accumulates as the values go by: the start character weighs 1, the k-th value after it k.
class Checksum {
  public:
    void Add(int value) {
        sum_ += static_cast<std::uint64_t>(value) * (position_ == 0 ? 1 : position_);
        ++position_;
    }
    int Value() const { return static_cast<int>(sum_ % 103); }

  private:
    std::uint64_t sum_ = 0;
    std::uint64_t position_ = 0;
};

}  // namespace

std::size_t DigitRunAt(std::string_view text, std::size_t position) {
    std::size_t k = position;
    while (k < text.size() && IsDigit(static_cast<unsigned char>(text[k]))) ++k;
    return k > position ? k - position : 0;
}

bool Code128Values(std::string_view text, bool gs1, std::vector<int>& values) {
    values.clear();
    Checksum check;
    const bool ok = Walk(text, gs1, [&](int v) {
        values.push_back(v);
        check.Add(v);
    });
    if (!ok) return false;
    values.push_back(check.Value());
    values.push_back(kCode128Stop);
    return true;
}

bool Code128Modules(std::string_view text, bool gs1, std::string& out) {
    // Every switch of code set that consumes no byte is followed by values that do, so the data values
    // number at most twice the bytes; add start, FNC1, check and stop, and 16 bytes for the last store.
    const std::size_t base = out.size();
    out.resize(base + 11 * (2 * text.size() + 3) + 13 + 16);
    char* dst = out.data() + base;
    Checksum check;
    auto put = [&](int v) {
        std::memcpy(dst, kPatterns.modules[v].data(), 16);
        dst += kPatterns.length[v];
    };
    const bool ok = Walk(text, gs1, [&](int v) {
        put(v);
        check.Add(v);
    });
    if (!ok) return false;
    put(check.Value());
    put(kCode128Stop);
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return true;
}

std::string WidthModules(std::string_view widths) {
    std::string out(9 * widths.size(), '0');
    out.resize(static_cast<std::size_t>(ExpandWidths(widths, out.data())));
    return out;
}

}  // namespace informula::barcode
