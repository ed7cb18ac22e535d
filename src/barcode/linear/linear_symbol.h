// What the encoders of the linear symbologies beyond EAN-13, EAN-8 and Code 128 make of a text: the fields
// of the description record, or the message that refuses it.
#pragma once

#include <string>
#include <string_view>

#include "messages.h"

namespace informula::barcode {

struct LinearSymbol {
    std::string text;  // the record's "texto": what a reader reports, check digits included
    std::string bits;  // "1" dark, "0" light, one character per narrowest module, quiet zones excluded
    int quiet_left = 0;
    int quiet_right = 0;
    int bearer = 0;      // thickness of the bearer bars in modules; 0 none
    bool frame = false;  // the bearer bars surround the symbol, quiet zones included
};

// Every encoder answers kCount when the symbol was made, else the message naming what is wrong.
inline constexpr Message kEncoded = Message::kCount;

// Writes the modules of a two-width pattern, bar first: '1' is a wide element of `wide` modules, '0' a
// narrow one of one module. Returns the modules written.
constexpr int ExpandTwoWidths(std::string_view elements, int wide, char* out) {
    int n = 0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const int w = elements[k] == '1' ? wide : 1;
        for (int i = 0; i < w; ++i) out[n++] = k % 2 == 0 ? '1' : '0';
    }
    return n;
}

constexpr bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool AllDigits(std::string_view text) {
    for (const char c : text)
        if (!IsDigitChar(c)) return false;
    return true;
}

}  // namespace informula::barcode
