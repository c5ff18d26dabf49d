/*
 * Writes pixel words as PNG through libpng, one converted row at a time. write_picture opens a
 * replacement for the target, has encode fill it, and then either commits or discards it, so a
 * failed encode is not committed. The two public writers differ only in whether the top byte is
 * kept as alpha.
 */
#include "present/png_file.h"

#include <png.h>
#include <strings.h>

#include <cstring>
#include <vector>

#include "core/file_replace.h"

namespace {

// libpng reports errors by long jump; everything the jump skips past is
// plain memory owned outside the jumping function.
bool encode(FILE* file, const uint32_t* pixels, int width, int height, bool alpha, std::vector<uint8_t>& row)
{
    const size_t channels = alpha ? 4 : 3;
    // With no handlers given, libpng uses its own, which print the message and jump to the setjmp
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call lands here a second time with a nonzero result. png and info
    // are set before setjmp and not changed after it, so they still hold their values for the
    // cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            uint8_t* out = row.data() + size_t(x) * channels;
            // Shifting fixes the order as red, green, blue whatever the machine's byte order:
            // 0x00123456 gives 12, 34, 56.
            out[0] = uint8_t(in[x] >> 16);
            out[1] = uint8_t(in[x] >> 8);
            out[2] = uint8_t(in[x]);
            if (alpha)
                out[3] = uint8_t(in[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_picture(const char* path, const uint32_t* pixels, int width, int height, bool alpha)
{
    if (width <= 0 || height <= 0)
        return false;
    ReplacingFile out;
    if (!open_replacing(out, path))
        return false;
    // The row buffer lives here rather than in encode because a long jump runs no destructors and
    // would leak it.
    std::vector<uint8_t> row(size_t(width) * (alpha ? 4 : 3));
    if (!encode(out.file, pixels, width, height, alpha, row)) {
        discard_replacing(out);
        return false;
    }
    return commit_replacing(out);
}

} // namespace

bool write_png(const char* path, const uint32_t* pixels, int width, int height)
{
    return write_picture(path, pixels, width, height, false);
}

bool write_png_with_alpha(const char* path, const uint32_t* pixels, int width, int height)
{
    return write_picture(path, pixels, width, height, true);
}

bool names_png(const char* path)
{
    const size_t length = strlen(path);
    // The length test comes first so that a short path is not read from before its start.
    return length >= 4 && strcasecmp(path + length - 4, ".png") == 0;
}
