// 32-bit BMP files of pictures held as 0x00RRGGBB words.
#pragma once

#include <cstdint>

// Writes a width x height picture; false when the file cannot be written.
// Needs no SDL subsystem.
bool write_bmp(const char* path, const uint32_t* pixels, int width, int height);
