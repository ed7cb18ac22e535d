// decimal.Decimal made and read without going through its text, where that is safe.
//
// A report column of a million prices makes a million Decimals; built from a str each costs a text written
// and parsed again. CPython's decimal keeps a number as a sign, an exponent and base-10^19 digit words in
// the object itself; when the running interpreter's Decimal is laid out that way (checked once, on known
// values, before anything is written), small numbers are made and read straight from those fields.
// Otherwise, or for anything beyond one word, the callers take the text path.
#pragma once

#include <Python.h>

#include <cstdint>
#include <optional>

namespace informula::python {

// Checks the layout of `decimal_type` (decimal.Decimal) on known values; the functions below answer
// nothing until it has passed.
void InitDecimalLayout(PyObject* decimal_type);

// A new Decimal of value (-1)^negative * coefficient * 10^exponent, coefficient below 10^19; nullptr
// without a Python error when the layout is not known.
PyObject* NewDecimal(bool negative, std::uint64_t coefficient, std::int64_t exponent);

// A finite Decimal of one digit word: its sign, coefficient and exponent.
struct DecimalParts {
    bool negative = false;
    std::uint64_t coefficient = 0;
    std::int64_t exponent = 0;
};
std::optional<DecimalParts> ReadDecimal(PyObject* decimal);

}  // namespace informula::python
