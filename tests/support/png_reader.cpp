/*
 * Reads a PNG with libpng's simplified API and packs three bytes into one number per pixel.
 */
#include "tests/support/png_reader.h"

#include <png.h>

Picture read_png(const std::filesystem::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Set before the buffer size is worked out, since the size depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // Row stride 0 means rows without padding, so pixel i starts at byte 3 * i.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return {};
    Picture picture{int(image.width), int(image.height), std::vector<uint32_t>(size_t(image.width) * image.height)};
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = uint32_t(bytes[i * 3]) << 16 | uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
    return picture;
}
