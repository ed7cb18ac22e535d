// A value's kind, nature and content, readable in a failure message (bytes outside ASCII as \xNN).
#pragma once

#include <string>

#include "informula/values.h"

namespace informula::test_common {

inline std::string Describe(const Value& v) {
    std::string s(1, v.KindCode());
    if (v.IsNumber()) s += v.AsNumber().integral ? "(int)" : "(dec " + std::to_string(v.AsNumber().places) + ")";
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

}  // namespace informula::test_common
