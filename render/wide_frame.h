// The wide picture: its buffers and the pixel helpers every drawing step shares.
#pragma once

#include <cstdint>

#include "core/console.h"

constexpr int WIDE_MAX_WIDTH = 560;
constexpr int WIDE_HEIGHT = 240;

// Both buffers are sized for the widest picture; row y starts at y * width.
struct WideFrame {
    int32_t width;                                  // W of the frame being composed
    uint32_t pixels[WIDE_MAX_WIDTH * WIDE_HEIGHT];  // 0x00RRGGBB
    uint8_t coverage[WIDE_MAX_WIDTH * WIDE_HEIGHT]; // 1 where an opaque background pixel was drawn
};

extern WideFrame wide_frame;

// Column of the wide frame where the PPU's column 0 sits when shown centred.
inline int centre_offset(int width) { return (width - 256) / 2; }

// Brightness measure of every threshold in the renderer, 0..2550.
inline int luma(uint32_t colour)
{
    return 3 * int((colour >> 16) & 0xFF) + 6 * int((colour >> 8) & 0xFF) + int(colour & 0xFF);
}

// A whole picture the size of the PPU's, FRAME_WIDTH x FRAME_HEIGHT colours
// row after row: the game's own, as `ppu_picture_colours` gives it, or one
// made from it, such as the sprite-free picture the scene is continued from.
struct PictureColours {
    const uint32_t* pixels;

    uint32_t operator()(int x, int y) const { return pixels[y * FRAME_WIDTH + x]; }
    const uint32_t* row(int y) const { return pixels + y * FRAME_WIDTH; }
};

// Colour of PPU picture pixel (x, y), x 0..255, y 0..239, through the current
// palette and the game's colour overrides.
uint32_t ppu_pixel_colour(int x, int y);

// The same for PPU columns first..255 of row y, into out[0..256 - first):
// whole rows at a time, the per-frame part of the colour rules is looked up
// once a row.
void ppu_row_colours(int y, int first, uint32_t* out);

// All of the picture's colours as `ppu_pixel_colour` gives them, for steps
// that read most of the picture: the held colours, every row worked out
// (afresh on every call while they are not held). Good until the held
// colours are dropped.
PictureColours ppu_picture_colours();

// While a frame is composed its PPU picture does not change, so the colours
// are worked out once per row, when the composition first asks for that row.
// Between these two calls `ppu_pixel_colour` reads them from there.
void hold_ppu_colours();
void release_ppu_colours();
// The colour rules changed mid-frame: rows already held are worked out anew.
void drop_held_ppu_colours();

// Sets rows [first, last) of the wide frame to one colour over the full width.
void fill_rows(int first, int last, uint32_t colour);

// Fills columns [left, right) of rows [top, bottom) with one colour, clipped
// to the picture.
void fill_rect(int left, int top, int right, int bottom, uint32_t colour);

// Copies PPU columns first_column..255 to wide-frame columns centre + x, all rows.
void paste_ppu_picture(int centre, int first_column);

// The same for the picture as the game shows it around side bands: columns
// 8..255 on every row, and columns 0..7 on the rows where the game draws
// them. Where it blanks them they are left to the band.
void paste_ppu_picture_as_drawn(int centre);
