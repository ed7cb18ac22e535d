// Test support: draws module strings and module matrices as images and reads them back with zxing-cpp,
// a reader written independently of this encoder.
#pragma once

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>

#include <string>
#include <string_view>

#include "informula/values/containers.h"

namespace informula::readback {

struct Reading {
    bool valid = false;
    std::string bytes;      // the decoded content as raw bytes, no character-set conversion
    std::string text;       // the content as the reader shows it, in UTF-8 (ECI designators applied)
    bool has_eci = false;   // an ECI designator was read
    std::string ec_level;   // as the reader reports it ("L" for QR level L)
    std::string symbology;  // the symbology identifier, such as "]C1" for GS1-128
    int side = 0;           // matrix symbols: the width in modules, measured from the reader's corner points
};

// Reads a module matrix (rows of "1"/"0", all as long as the first; not necessarily square) drawn with
// `quiet` light modules around it, each module `scale` pixels square.
Reading ReadMatrix(const Array& rows, ZXing::BarcodeFormat format, int quiet, int scale = 3);

// Reads a module string drawn as bars of `height` pixels with the given quiet zones (in modules).
Reading ReadLinear(std::string_view modules, ZXing::BarcodeFormat format, int quiet_left, int quiet_right,
                   int scale = 2, int height = 20);

// The same with the reader's settings for the symbologies that have them (Code 39 Full ASCII and check
// character, Codabar start and stop characters, EAN/UPC add-ons); `hints` names the format.
Reading ReadLinear(std::string_view modules, const ZXing::DecodeHints& hints, int quiet_left, int quiet_right,
                   int scale = 2, int height = 20);

}  // namespace informula::readback
