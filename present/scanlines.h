// Scanline darkening of an upscaled picture.
#pragma once

#include <cstdint>

// Halves the last output row of each source row, the scale factor being
// height / 240. A picture that is not upscaled is left alone.
void apply_scanlines(uint32_t* pixels, int width, int height);
