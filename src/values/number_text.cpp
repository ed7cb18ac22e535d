// The four text forms of a number, all written by the number field writer.
#include "informula/values/number_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text_limits.h"

namespace informula {
namespace {

// A display width this large only comes from long texts read as numbers; the default form stops at it.
constexpr int kMaxDefaultWidth = 90;

}  // namespace

std::string FixedNumberText(const Number& n, int width, int decimals) {
    return NumberField(n, width <= 0 ? 10 : width, decimals < 1 ? 0 : decimals);
}

std::string DefaultNumberText(const Number& n) {
    const int width = std::min(n.width, kMaxDefaultWidth);
    if (!n.integral && n.places >= 1) {
        const std::int64_t size = std::int64_t{width} + n.places + 1;
        if (size > detail::kMaxTextBytes) return std::string();
        return NumberField(n, static_cast<int>(size), n.places);
    }
    return NumberField(n, width, 0);
}

std::string TrimmedNumberText(const Number& n) {
    std::string text = DefaultNumberText(n);
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

std::string ZeroPaddedNumberText(const Number& n, int width) {
    std::string text = FixedNumberText(n, width, 0);
    const std::size_t blanks = std::min(text.find_first_not_of(' '), text.size());
    if (blanks == 0) return text;  // nothing to pad, or all asterisks
    if (blanks < text.size() && text[blanks] == '-') {
        // The sign moves to the front so that -5 reads -005, not 00-5.
        text[blanks] = '0';
        text[0] = '-';
        for (std::size_t k = 1; k < blanks; ++k) text[k] = '0';
        return text;
    }
    std::fill_n(text.begin(), blanks, '0');
    return text;
}

}  // namespace informula
