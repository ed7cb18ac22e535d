// Test support: a PNG file's pixels as 8-bit grey, read with libpng, for zxing-cpp to read symbols in.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace informula::cli::testing_support {

struct Png {
    int width = 0, height = 0, bit_depth = 0, colour_type = -1;
    std::vector<std::uint8_t> grey;  // 8 bits per pixel
};

inline Png DecodePng(const std::string& bytes) {
    Png png;
    // The header chunk stands at a fixed place: width, height, bit depth, colour type.
    if (bytes.size() < 26) return png;
    png.bit_depth = static_cast<unsigned char>(bytes[24]);
    png.colour_type = static_cast<unsigned char>(bytes[25]);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return png;
    image.format = PNG_FORMAT_GRAY;
    png.grey.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.grey.data(), 0, nullptr)) return png;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    return png;
}

}  // namespace informula::cli::testing_support
