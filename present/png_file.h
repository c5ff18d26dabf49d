// PNG files of pictures held as 0x00RRGGBB words, for sharing.
#pragma once

#include <cstdint>

// Writes a width x height picture as an 8-bit RGB PNG, whole or not at all;
// false when the file cannot be written.
bool write_png(const char* path, const uint32_t* pixels, int width, int height);

// The same for pictures held as 0xAARRGGBB words, as an 8-bit RGBA PNG.
bool write_png_with_alpha(const char* path, const uint32_t* pixels, int width, int height);

// Whether `path` names a PNG file by its ending, in any case.
bool names_png(const char* path);
