// Engine values and Python objects, both ways, at the module's edge: texts are UTF-8 str outside and
// Windows-1252 bytes inside, decimals keep their places as decimal.Decimal, dates are datetime.date and
// timestamps datetime.datetime.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "informula/values/value.h"

namespace informula::python {

namespace py = pybind11;

// Containers nested deeper than this are refused on the way in and written as None on the way out, as a
// cycle would be.
inline constexpr int kMaxDepth = 512;

// The Python object as an engine value. Raises ValueError for a text with a character Windows-1252 lacks
// (naming it), an int beyond 64 bits or nesting past kMaxDepth; TypeError for a kind with no engine value.
Value ToValue(py::handle object);
// The value of a short ASCII str or of a Decimal of at most 15 digits, read straight from the object into
// `into` (a text into the room of the text it holds); false, `into` untouched, for anything else.
bool AssignDirect(Value& into, PyObject* object);
// The value of a short str or a Decimal, read once and kept while the object lives on (both are
// immutable): a record's cells met again are not read again. nullptr for any other kind.
const Value* KeptValue(PyObject* object);
// A float as the decimal its shortest exact spelling writes, as a data file's cell of that spelling reads:
// 12.5 has 1 place, 3.0 has 1. NaN, pandas' missing value, is nil.
Value FloatValue(double d);
// A str as an engine text (ValueError as above); the name tells the message what the text was.
std::string ToEngineText(py::handle text, std::string_view what = "text");
// An engine text as a str.
py::str ToPythonText(std::string_view text);

// Engine values as Python objects. Many values of a report column repeat (a price, a family name): the
// converter keeps the decimals and texts it made, up to a bound, and hands out the same immutable object.
class PythonValues {
  public:
    // Keeps up to 2^slot_bits decimals.
    explicit PythonValues(int slot_bits = 12) : slot_bits_(slot_bits) {}
    py::object Of(const Value& value, int depth = 0);

  private:
    py::object Decimal(const Number& n);
    py::object Text(const std::string& text);
    // Whether looking the decimal up lately paid. The kept decimals fill megabytes, so a look-up is a
    // cache miss; a run of values that never come back (a running total) stops looking for a while, and
    // looks again later in case the values have begun to repeat.
    bool LookUp();
    void Looked(bool found);
    // The decimals made lately, by what their text is made of: a hit spares writing the text as well.
    struct KeptDecimal {
        std::uint64_t bits = 0;
        int places = -1, width = 0;
        py::object decimal;
    };
    int slot_bits_;
    std::vector<KeptDecimal> decimals_;
    std::uint32_t looked_ = 0, found_ = 0, not_looking_ = 0;
    std::unordered_map<std::string, py::object> texts_;
};

// One value, without a cache.
py::object ToPython(const Value& value);

// decimal.Decimal, datetime and the module's exceptions, looked up once when the module loads.
void InitValuesBridge();

}  // namespace informula::python
