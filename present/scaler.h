// Scale2x and Scale3x pixel-art upscalers on 32-bit pixels, exact colour
// equality. Neighbours beyond the picture border are the pixel itself.
#pragma once

#include <cstdint>

// destination holds (2 width) x (2 height) pixels.
void Scale2x(const uint32_t* source, int width, int height, uint32_t* destination);

// destination holds (3 width) x (3 height) pixels.
void Scale3x(const uint32_t* source, int width, int height, uint32_t* destination);
