// Helpers the test areas share: a value readable in a failure message, the keys of a hash.
#pragma once

#include <string>
#include <vector>

#include "informula/values.h"

namespace informula::test_common {

// Kind, nature and content; bytes outside ASCII as \xNN.
inline std::string Describe(const Value& v) {
    std::string s(1, v.KindCode());
    if (v.IsNumber())
        s += v.AsNumber().integral ? "(int)" : "(dec " + std::to_string(v.AsNumber().places) + ")";
    s += " <";
    for (unsigned char c : v.IsText() ? v.AsText() : DisplayText(v)) {
        if (c >= 32 && c < 127) {
            s += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 15];
        }
    }
    return s + ">";
}

// The keys of a hash in order; a key that is not a text by its display text.
inline std::vector<std::string> KeysOf(const Hash& h) {
    std::vector<std::string> out;
    for (const auto& e : h) out.push_back(e.key.IsText() ? e.key.AsText() : DisplayText(e.key));
    return out;
}

}  // namespace informula::test_common
