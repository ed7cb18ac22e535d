// The module matrix as the values subsystem carries it: an array of row texts of "1" and "0".
#pragma once

#include "informula/values/containers.h"

namespace informula::barcode {

// An array of `rows` texts of `cols` characters, text r taken from chars + r * stride.
ArrayPtr ModuleRows(const char* chars, int rows, int cols, int stride);

// A square matrix: n texts of n characters.
inline ArrayPtr ModuleRows(const char* chars, int n, int stride) {
    return ModuleRows(chars, n, n, stride);
}

}  // namespace informula::barcode
