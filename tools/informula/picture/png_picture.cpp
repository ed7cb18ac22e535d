#include "png_picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <vector>

namespace informula::picture {
namespace {

// What libpng's callbacks reach. libpng reports failures by longjmp back into WriteImage, so nothing on the
// way between may own resources; the message is copied here, since libpng may have formatted it in a frame
// that the jump leaves.
struct Sink {
    std::ostream* out;
    char failure[160];
};

void SetFailure(Sink& sink, const char* message) {
    std::size_t n = 0;
    for (; message[n] != '\0' && n + 1 < sizeof sink.failure; ++n) sink.failure[n] = message[n];
    sink.failure[n] = '\0';
}

void OnError(png_structp png, png_const_charp message) {
    SetFailure(*static_cast<Sink*>(png_get_error_ptr(png)), message != nullptr ? message : "libpng error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (!sink->out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length)))
        png_error(png, "cannot write the image");
}

void OnFlush(png_structp png) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (!sink->out->flush()) png_error(png, "cannot write the image");
}

// One pixel row of a module row: 8 pixels a byte, the leftmost in the high bit, 1 for white.
void PackRow(const std::string& modules, int scale, std::vector<png_byte>& row) {
    std::fill(row.begin(), row.end(), png_byte{0});
    std::size_t pixel = 0;
    for (const char module : modules)
        for (int i = 0; i < scale; ++i, ++pixel)
            if (module != '1') row[pixel / 8] |= static_cast<png_byte>(0x80u >> (pixel % 8));
}

// The libpng calls. Its locals are plain data and the row buffer is the caller's, so the longjmp of a
// failure skips no destructor.
bool WriteImage(const ModuleGrid& grid, int scale, const PictureStyle& style, std::vector<png_byte>& row,
                Sink& sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    if (png == nullptr) {
        SetFailure(sink, "cannot start libpng");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) SetFailure(sink, "cannot start libpng");
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, OnWrite, OnFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(grid.Width() * scale),
                 static_cast<png_uint_32>(grid.Height() * scale), 1,
                 style.coloured ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Index 0 is a dark module and 1 a light one, as the rows are packed.
    png_color palette[2] = {{style.dark.r, style.dark.g, style.dark.b},
                            {style.light.r, style.light.g, style.light.b}};
    if (style.coloured) png_set_PLTE(png, info, palette, 2);
    if (style.dpi > 0) {
        const auto per_metre = static_cast<png_uint_32>(style.dpi / 0.0254 + 0.5);
        png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (int y = 0; y < grid.Height(); ++y) {
        // Rows stored as one pattern are packed once.
        if (y == 0 || &grid.Row(y) != &grid.Row(y - 1)) PackRow(grid.Row(y), scale, row);
        for (int i = 0; i < scale; ++i) png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const ModuleGrid& grid, int scale, std::ostream& out, std::string& error,
              const PictureStyle& style) {
    const long width = static_cast<long>(grid.Width()) * scale;
    const long height = static_cast<long>(grid.Height()) * scale;
    if (scale < 1 || width < 1 || height < 1 || width > kMaxPngSide || height > kMaxPngSide) {
        error = "the image would be " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; PNG allows 1 to " + std::to_string(kMaxPngSide) + " on each side";
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>((width + 7) / 8));
    Sink sink{&out, {}};
    if (!WriteImage(grid, scale, style, row, sink)) {
        error = sink.failure;
        return false;
    }
    return true;
}

}  // namespace informula::picture
