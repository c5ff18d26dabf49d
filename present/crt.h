// CRT look: barrel warp, vignette, scanline shading and an aperture mask,
// resampled to 4W x 960 for a picture width W.
#pragma once

#include <cstdint>

constexpr int CRT_HEIGHT = 960;

// Renders source (source_width x source_height, any upscale of a W x 240
// picture) into the CRT picture of width 4 * picture_width and returns it.
// The warp tables are kept and rebuilt only when the output width or the
// source size changes; nothing is allocated.
uint32_t* apply_crt(const uint32_t* source, int source_width, int source_height, int picture_width);
