// The number field writer: every fixed, default, trimmed and zero-padded number text goes through here.
//
// Decimal numbers are not converted by an exact binary-to-decimal routine. Their digits come from a fixed
// sequence of double operations (divide by ten and add 0.01 for the integer part, multiply by ten for the
// fraction), then at most 16 significant digits are kept and the field is rounded half away from zero.
// Existing reports depend on exactly these digits, including the rare cases where they differ from the
// exact decimal expansion (near halves, and in the 16th digit of long integer parts), so the operations
// must stay as they are. This file is compiled with -ffp-contract=off: a fused multiply-add would change
// the digits.
//
// Positions in the field are counted from 0 at its left end. The first significant position P is the
// leftmost non-zero integer digit, or, when the integer part is 0, the position just left of the first
// non-zero decimal (the point or a leading zero decimal). With that convention the 16 significant digits
// end at P + 15 without decimals and at P + 16 with decimals (the point occupies one of the positions),
// and the positions right of them number S - P - 16, respectively S - P - 17.
#include <cmath>
#include <cstdint>
#include <string>

#include "informula/values/number_text.h"
#include "number_internal.h"
#include "text_limits.h"

namespace informula {
namespace {

constexpr int kSignificantDigits = 16;

std::string Overflow(int size) {
    return std::string(static_cast<std::size_t>(size > 0 ? size : 0), '*');
}

char DigitChar(double d) noexcept {
    // The +0.01 guards of the digit formulas keep d within 0..9; the clamp only protects the text.
    const int v = static_cast<int>(d);
    return static_cast<char>('0' + (v < 0 ? 0 : (v > 9 ? 9 : v)));
}

std::string IntegralField(std::int64_t v, int size, int decimals) {
    const int room = decimals >= 1 ? size - decimals - 1 : size;
    if (room <= 0) return Overflow(size);
    // Magnitude through unsigned arithmetic so that the most negative value has one too.
    std::uint64_t mag =
        v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char digits[20];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    const int need = len + (v < 0 ? 1 : 0);
    if (need > room) return Overflow(size);

    std::string field(static_cast<std::size_t>(size), ' ');
    int pos = room - 1;
    for (int k = 0; k < len; ++k) field[static_cast<std::size_t>(pos--)] = digits[k];
    if (v < 0) field[static_cast<std::size_t>(pos)] = '-';
    if (decimals >= 1) {
        field[static_cast<std::size_t>(room)] = '.';
        for (int p = room + 1; p < size; ++p) field[static_cast<std::size_t>(p)] = '0';
    }
    return field;
}

// One more decimal digit of the fraction f: f is multiplied by ten and keeps its fraction.
double NextFractionDigit(double& f) noexcept {
    f = f * 10.0;
    const double whole = std::trunc(f);
    f = f - whole;
    return std::trunc(whole + 0.01);
}

std::string DecimalField(double v, int size, int decimals) {
    if (!std::isfinite(v)) return Overflow(size);
    const int room = decimals >= 1 ? size - decimals - 1 : size;
    if (room <= 0) return Overflow(size);

    const double magnitude = std::fabs(v);
    double whole = std::trunc(magnitude);
    double fraction = magnitude - whole;
    std::string field(static_cast<std::size_t>(size), ' ');
    auto at = [&field](int p) -> char& { return field[static_cast<std::size_t>(p)]; };

    // Integer digits, right to left.
    int pos = room - 1;
    for (;;) {
        if (pos < 0) return Overflow(size);
        const double q = whole / 10.0 + 0.01;
        whole = std::trunc(q);
        at(pos) = DigitChar(std::trunc((q - whole) * 10.0 + 0.01));
        if (whole < 1.0) break;
        --pos;
    }
    int first = -1;  // first significant position, -1 while unknown
    for (int p = pos; p < room; ++p) {
        if (at(p) != '0') {
            first = p;
            break;
        }
    }

    // Decimal digits, left to right, until the 16th significant digit. The digit is written before the
    // cut is tested, so the first decimal is always written and can decide the rounding in the walk below.
    if (decimals >= 1) {
        at(room) = '.';
        for (int p = room + 1; p < size; ++p) at(p) = '0';
        for (int p = room + 1; p < size; ++p) {
            const double d = NextFractionDigit(fraction);
            at(p) = DigitChar(d);
            if (first < 0 && d != 0.0) first = p - 1;
            if (first >= 0 && p >= first + kSignificantDigits) break;
        }
    }

    // Rounding decision: the digit after the last one written, with a look-ahead through a run of 9s
    // when it is a 4 (the stored binary value of 2.675 reads 2.67499999...).
    int zeros = 0;
    if (first >= 0) zeros = size - first - kSignificantDigits - (decimals >= 1 ? 1 : 0);
    double rounding_digit = NextFractionDigit(fraction);
    if (rounding_digit == 4.0 && zeros < 0) {
        const int look = -zeros;
        bool stopped = false;
        for (int k = 1; k <= look; ++k) {
            const double d = NextFractionDigit(fraction);
            if (d < 9.0 && !(k == look && d >= 2.0)) {
                stopped = true;
                break;
            }
        }
        if (!stopped) rounding_digit = 5.0;
    }
    bool round_up = rounding_digit >= 5.0;

    // Zero the positions beyond the 16 significant digits, then carry.
    pos = size - 1;
    auto skip_point = [&] {
        if (decimals >= 1 && pos == room) --pos;
    };
    while (zeros > 0) {
        skip_point();
        if (decimals == 0 || pos == room + 1 || pos < room) round_up = at(pos) >= '5';
        at(pos) = '0';
        --zeros;
        --pos;
    }
    while (round_up) {
        skip_point();
        if (pos < 0) return Overflow(size);
        char& c = at(pos);
        if (c == '9') {
            c = '0';
            --pos;
            continue;
        }
        c = c == ' ' ? '1' : static_cast<char>(c + 1);
        round_up = false;
    }

    // Sign: only when a non-zero digit is shown (-0.004 in two decimals shows 0.00, while -0.05 in one
    // decimal rounds to a shown 1 and takes its sign).
    if (v < 0) {
        int shown = -1;
        for (int p = 0; p < size; ++p) {
            const char c = at(p);
            if (c >= '1' && c <= '9') {
                shown = p;
                break;
            }
        }
        if (shown >= 0) {
            const int sign_pos = (decimals >= 1 && shown > room) ? room - 2 : shown - 1;
            if (sign_pos < 0) return Overflow(size);
            at(sign_pos) = '-';
        }
    }
    return field;
}

// Widest default field (number_text.cpp caps the display width there).
constexpr int kMaxDefaultWidth = 90;

}  // namespace

// Why the shortcut gives the walk's digits. Below 1e15 after scaling (at most 15 digits, so the 16-digit cut
// never applies), the integer digits of the walk are exact: whole / 10 is within 0.008 of its true value and
// the +0.01 guards absorb that. The fraction digits drift from the exact expansion by about 10^k * 1e-16
// after k steps, far below a digit. So the walk rounds up exactly when the tail past the last place is at
// least a half, or is a 4 followed by nines; a tail within 0.3 of a whole unit (measured on the scaled
// product, whose own error is below 0.07 there) is neither, and the text is the number rounded to its places.
std::optional<ScaledDecimal> ShortScaledDecimal(const Number& n) noexcept {
    static constexpr double kScale[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr std::uint64_t kUnit[] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};
    if (n.integral || n.places < 1 || n.places > 9) return std::nullopt;
    const double magnitude = std::fabs(n.d);
    const double scaled = magnitude * kScale[n.places];
    if (!(scaled < 1e15) || std::trunc(n.d) == n.d) return std::nullopt;  // NaN fails the first test
    const double nearest = std::round(scaled);
    if (std::fabs(scaled - nearest) >= 0.3) return std::nullopt;
    const auto k = static_cast<std::uint64_t>(nearest);
    const bool minus = n.d < 0 && k != 0;  // -0.004 in two places shows 0.00
    const int integer_chars = DigitCount(k / kUnit[n.places]) + (minus ? 1 : 0);
    if (integer_chars > std::min(n.width, kMaxDefaultWidth))
        return std::nullopt;  // the field overflows: asterisks
    return ScaledDecimal{k, n.places, minus};
}

bool detail::ShortDecimalText(const Number& n, std::string& out) {
    const std::optional<ScaledDecimal> scaled = ShortScaledDecimal(n);
    if (!scaled) return false;
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    std::uint64_t fraction = scaled->coefficient;
    for (int d = 0; d < scaled->places; ++d, fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
    *--p = '.';
    std::uint64_t whole = fraction;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (scaled->negative) *--p = '-';
    out.assign(p, end);
    return true;
}

std::string NumberField(const Number& n, int size, int decimals) {
    // An empty field is the overflow of no characters; absurd sizes give the empty text as well.
    if (size <= 0 || size > detail::kMaxTextBytes) return std::string();
    if (decimals < 0) decimals = 0;
    if (n.integral) return IntegralField(n.i, size, decimals);
    return DecimalField(n.d, size, decimals);
}

}  // namespace informula
