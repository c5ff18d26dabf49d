// CRT look: barrel warp, vignette, scanline shading and an aperture mask,
// laid per pixel of the picture as the window shows it, so that every game
// line gets the same shading and every window column its own mask stripe.
#pragma once

#include <cstdint>

// Makes the lookup ready for a CRT picture out_width x out_height (out_width
// a multiple of 8) showing a source_width x source_height picture (an upscale
// of a W x 240 one by a whole factor), and returns the CRT picture. The
// lookup is kept and rebuilt only when one of the four sizes changes.
uint32_t* prepare_crt(int out_width, int out_height, int source_width, int source_height);

// Source rows first..last-1 with each pixel mixed with its right neighbour,
// from `from` into `to` (which may be `from`), both `width` wide: what the
// CRT picture shows.
void blend_for_crt(const uint32_t* from, uint32_t* to, int width, int first, int last);

// Rows first..last-1 of the CRT picture from the blended source picture,
// which must have 15 readable pixels past its end.
void crt_rows(const uint32_t* blended, int first, int last);
