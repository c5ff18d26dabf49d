// Scenery for the side bands of pictures the renderer cannot rebuild: the
// picture's own edges continued outward, with clouds, stars and the objects
// that have left the screen.
#pragma once

#include <cstdint>

#include "render/side.h"
#include "render/wide_frame.h"

// Fills the side bands around the PPU picture centred at column `centre`
// (0 at the 4:3 width) and pastes the picture itself.
void extend_scene(int centre);

// Horizontal repeat period in pixels (8, 16 or 32) of the 8-row band from row
// `top` in the 64 edge columns of `pic` on the left (8..71) or right
// (192..255); 0 when the band repeats with none of them.
int edge_band_period(const PictureColours& pic, int top, Side side);

// Of the colours in columns x0 .. x0 + w - 1 of row `row` of `pic`, the one
// seen most often in that column range over the 25 rows row - 24, row - 22,
// ..., row + 24; 0 if none.
uint32_t dominant_edge_colour(const PictureColours& pic, int row, int x0, int w);
