// Scanline darkening of an upscaled picture.
#pragma once

#include <cstdint>

// Of output rows first..last-1, halves each that is the last of its source
// row, the scale factor being height / 240. A picture that is not upscaled is
// left alone.
void apply_scanlines(uint32_t* pixels, int width, int height, int first, int last);
