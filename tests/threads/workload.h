// The fixed workload of the threads check: a small report run through one evaluator of its own (every
// record's formulas, as a report host evaluates them) and barcodes of every symbology through TBarcodeUtil.
// Every object it uses, the input tables included, is made inside the call, so calls from several threads
// at once share nothing but what the library itself shares.
#pragma once

#include <string>
#include <vector>

#include "informula/values/value.h"

namespace informula::threads_check {

// One computed value, reduced to a text that two runs can compare byte by byte.
struct Result {
    std::string label;        // what was computed, for the mismatch message
    std::string fingerprint;  // see Fingerprint
    bool error = false;       // an error text or a barcode error record
    bool errorExpected = false;
};

// Kind, number nature, places, width and exact bits, text bytes, containers in order with their keys.
// Equal fingerprints mean values that no caller could tell apart.
std::string Fingerprint(const Value& v);

// Runs the whole workload once and returns its results in a fixed order.
std::vector<Result> RunWorkload();

}  // namespace informula::threads_check
