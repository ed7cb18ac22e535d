/*
 * Checks once whether the running interpreter's Decimal objects have the mpd layout described
 * below, and if so builds and reads one-word decimals by writing and reading their fields
 * directly. InitDecimalLayout sets the shared known_type only after the type's size and flags
 * match, three parsed values read back with the expected fields, and four directly built values
 * print, compare and hash like parsed ones. Until then NewDecimal and ReadDecimal answer nothing,
 * so InitDecimalLayout must run first.
 */
#include "decimal_layout.h"

#include <cstring>
#include <string>

namespace informula::python {

namespace {

// The object as CPython's decimal module lays it out: the number (an mpd_t of the mpdecimal library,
// 64-bit configuration) and the room for its first words of digits, each word holding 19 decimal digits.
struct MpdNumber {
    std::uint8_t flags;
    std::int64_t exp;
    std::int64_t digits;
    std::int64_t len;
    std::int64_t alloc;
    std::uint64_t* data;
};
struct DecimalObject {
    PyObject_HEAD Py_hash_t hash;
    MpdNumber number;
    std::uint64_t words[4];
};

constexpr std::uint8_t kNegative = 1;
constexpr std::uint8_t kSpecial = 2 | 4 | 8;  // infinity, NaN, signalling NaN
constexpr std::uint8_t kStatic = 16 | 32;     // the object and its digit words are the object's own
constexpr std::uint64_t kWordLimit = 10000000000000000000u;  // 10^19

// Null until InitDecimalLayout passes every check; each call to it clears this first, so a failed
// check leaves it null.
PyTypeObject* known_type = nullptr;

// Zero counts as one digit; 123450 gives 6.
int DigitCount(std::uint64_t v) {
    int n = 1;
    while (v >= 10) v /= 10, ++n;
    return n;
}

PyObject* FromText(PyObject* type, const char* text) {
    return PyObject_CallFunction(type, "s", text);
}

// Parses `text` with the type itself and compares the raw fields with the expected ones; a parse
// failure clears the Python error and counts as a mismatch. "12345678901234567890" has 20 digits
// over two words, the low word holding 2345678901234567890.
bool Reads(PyObject* type, const char* text, bool negative, std::int64_t exp, std::int64_t digits,
           std::int64_t len, std::uint64_t low) {
    PyObject* d = FromText(type, text);
    if (d == nullptr) return PyErr_Clear(), false;
    const auto* o = reinterpret_cast<const DecimalObject*>(d);
    const bool same = ((o->number.flags & kNegative) != 0) == negative && (o->number.flags & kSpecial) == 0 &&
                      o->number.exp == exp && o->number.digits == digits && o->number.len == len &&
                      o->number.alloc >= len && o->number.data == o->words && o->words[0] == low;
    Py_DECREF(d);
    return same;
}

// A built value passes only if its str is exactly `text` and it equals and hashes like the parsed
// one; any Python error met on the way is cleared, so a failure is just false.
bool Made(PyObject* type, bool negative, std::uint64_t coefficient, std::int64_t exponent, const char* text) {
    PyObject* ours = NewDecimal(negative, coefficient, exponent);
    PyObject* theirs = FromText(type, text);
    bool same = false;
    if (ours != nullptr && theirs != nullptr) {
        PyObject* written = PyObject_Str(ours);
        same = written != nullptr && std::strcmp(PyUnicode_AsUTF8(written), text) == 0 &&
               PyObject_RichCompareBool(ours, theirs, Py_EQ) == 1 &&
               PyObject_Hash(ours) == PyObject_Hash(theirs);
        Py_XDECREF(written);
    }
    Py_XDECREF(ours);
    Py_XDECREF(theirs);
    if (PyErr_Occurred()) PyErr_Clear();
    return same;
}

}  // namespace

void InitDecimalLayout(PyObject* decimal_type) {
    auto* type = reinterpret_cast<PyTypeObject*>(decimal_type);
    known_type = nullptr;
    if (type->tp_basicsize != static_cast<Py_ssize_t>(sizeof(DecimalObject)) || type->tp_itemsize != 0 ||
        (type->tp_flags & Py_TPFLAGS_HAVE_GC) != 0)
        return;
    if (!Reads(decimal_type, "-1234.50", true, -2, 6, 1, 123450) ||
        !Reads(decimal_type, "12345678901234567890", false, 0, 20, 2, 2345678901234567890u) ||
        !Reads(decimal_type, "0.000", false, -3, 1, 1, 0))
        return;
    // Set before the build checks, since NewDecimal answers nullptr while it is null; any failing
    // build resets it.
    known_type = type;
    if (!Made(decimal_type, true, 123450, -2, "-1234.50") || !Made(decimal_type, false, 0, -2, "0.00") ||
        !Made(decimal_type, false, 9999999999999999999u, -4, "999999999999999.9999") ||
        !Made(decimal_type, true, 7, -7, "-7E-7"))
        known_type = nullptr;
}

PyObject* NewDecimal(bool negative, std::uint64_t coefficient, std::int64_t exponent) {
    // A coefficient of 10^19 or more needs a second word, so it is refused and the caller takes
    // the text path.
    if (known_type == nullptr || coefficient >= kWordLimit) return nullptr;
    auto* o = reinterpret_cast<DecimalObject*>(_PyObject_New(known_type));
    if (o == nullptr) return nullptr;
    // -1 leaves the hash to be computed on first use.
    o->hash = -1;
    // len 1 and alloc 4 describe the inline words array, and the static flags keep that storage
    // the object's own.
    o->number = MpdNumber{static_cast<std::uint8_t>(kStatic | (negative ? kNegative : 0)),
                          exponent,
                          DigitCount(coefficient),
                          1,
                          4,
                          o->words};
    o->words[0] = coefficient;
    return reinterpret_cast<PyObject*>(o);
}

std::optional<DecimalParts> ReadDecimal(PyObject* decimal) {
    if (known_type == nullptr || Py_TYPE(decimal) != known_type) return std::nullopt;
    const auto* o = reinterpret_cast<const DecimalObject*>(decimal);
    // Specials and numbers of more than one word answer nothing, leaving the caller to go through
    // text.
    if ((o->number.flags & kSpecial) != 0 || o->number.len != 1) return std::nullopt;
    return DecimalParts{(o->number.flags & kNegative) != 0, o->number.data[0], o->number.exp};
}

}  // namespace informula::python
