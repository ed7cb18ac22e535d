// Colours, the largest of several values, nil and emptiness. (The file functions live in file_functions.cpp.)
#include <algorithm>

#include "informula/functions/func_formulas.h"
#include "informula/values/containers.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "library_support.h"

namespace informula {

using funclib::CountOf;
using funclib::InvalidCall;

std::int64_t TFuncFormulas::NormalizarComponenteColor(const Value& xValor) {
    // CountOf is the truncated text-to-number reading; a text that is no number reads 0, and a huge one
    // saturates before the clamp instead of wrapping.
    return std::clamp<std::int64_t>(CountOf(xValor), 0, 255);
}

Value TFuncFormulas::RGB(const Value& nRojo, const Value& nVerde, const Value& nAzul) {
    if (nRojo.IsNil() || nVerde.IsNil() || nAzul.IsNil()) return InvalidCall("RGB");
    std::string hex = "#";
    for (const Value* component : {&nRojo, &nVerde, &nAzul})
        hex += HexByte(NormalizarComponenteColor(*component));
    // Colour texts are written in lower case; the shared hex primitive writes upper case.
    return Value(LowerCase(hex));
}

// Values the ordering does not compare with the current largest (another kind, nil, a container) are never
// greater than it: they neither replace it nor get chosen. So the first value stays unless a later value
// of a comparable kind is greater, and a leading text or nil wins over any later numbers.
Value TFuncFormulas::Max(std::span<const Value> aValores) {
    if (aValores.empty()) return Value();
    const Value* largest = &aValores.front();
    for (const Value& v : aValores.subspan(1))
        if (Compare(v, *largest) > 0) largest = &v;
    return *largest;
}

Value TFuncFormulas::MaxArray(const Value& aValores) {
    if (!aValores.IsArray()) return Value();
    return Max(aValores.AsArray().items);
}

Value TFuncFormulas::Null() {
    return Value();
}

Value TFuncFormulas::IsNull(const Value& xValor) {
    return Value(xValor.IsNil());
}

// Not Value::IsEmpty: here no date is empty (the empty date and a timestamp at day 0 included), while
// logicals, texts, numbers and containers follow the general emptiness.
Value TFuncFormulas::Empty(const Value& xValor) {
    switch (xValor.kind()) {
        case Kind::Nil:
            return Value(true);
        case Kind::Logical:
            return Value(!xValor.AsLogical());
        case Kind::Text:
            return Value(IsBlankText(xValor.AsText()));
        case Kind::Number:
            return Value(xValor.AsNumber().AsDouble() == 0.0);
        case Kind::Array:
            return Value(xValor.AsArray().Len() == 0);
        case Kind::Hash:
            return Value(xValor.AsHash().Len() == 0);
        case Kind::Date:
        case Kind::Timestamp:
        case Kind::Object:
            break;
    }
    return Value(false);
}

}  // namespace informula
