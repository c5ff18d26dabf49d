// CRT look: barrel warp, vignette, scanline shading and an aperture mask,
// resampled to 4W x 960 for a picture width W.
#pragma once

#include <cstdint>

constexpr int CRT_HEIGHT = 960;

// Makes the lookup ready for a CRT picture 4 * picture_width wide showing a
// source_width x source_height picture (any upscale of a W x 240 one), and
// returns the CRT picture. The lookup is kept and rebuilt only when one of
// the three sizes changes; nothing is allocated.
uint32_t* prepare_crt(int picture_width, int source_width, int source_height);

// Source rows first..last-1 with each pixel mixed with its right neighbour,
// from `from` into `to` (which may be `from`), both `width` wide: what the
// CRT picture shows.
void blend_for_crt(const uint32_t* from, uint32_t* to, int width, int first, int last);

// Rows first..last-1 of the CRT picture from the blended source picture,
// which must have 15 readable pixels past its end.
void crt_rows(const uint32_t* blended, int first, int last);
