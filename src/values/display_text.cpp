// The general value-to-text conversion.
#include <string>

#include "informula/values/dates.h"
#include "informula/values/number_text.h"

namespace informula {

// Each scalar kind is turned into its text: Nil shows "NIL", logicals show ".T." or ".F.", dates
// use the mm/dd/yy display form, and a timestamp adds a space and hh:mm:ss.fff. Arrays, hashes and
// objects give an empty string.
std::string DisplayText(const Value& v) {
    switch (v.kind()) {
        case Kind::Nil:
            return "NIL";
        case Kind::Logical:
            return v.AsLogical() ? ".T." : ".F.";
        case Kind::Number:
            return DefaultNumberText(v.AsNumber());  // not trimmed: the integral 10 shows "        10"
        case Kind::Text:
            return v.AsText();
        case Kind::Date:
            return DateDisplayText(v.DayNumber());
        case Kind::Timestamp:
            return DateDisplayText(v.DayNumber()) + " " + TimeDisplayText(v.Millis());
        case Kind::Array:
        case Kind::Hash:
        case Kind::Object:
            break;
    }
    return std::string();
}

}  // namespace informula
