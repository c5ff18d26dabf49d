// Text inside the picture, drawn with the game's own 8 x 8 letter tiles from
// the cartridge's CHR data, so menus and notices look like part of the game.
#pragma once

#include <cstdint>

// Byte offset of a character's tile in the CHR data, or -1 when the font has
// no glyph for it. The font has no capital Z (its Z is the small z); that, the
// colon and a little punctuation have built-in glyphs. Any other character is
// an empty 8-pixel cell.
int font_offset(char c);

// Draws `text` into the wide frame with its top-left corner at (x, y). Pixels
// outside the picture are skipped; there is no wrapping.
void draw_text(int x, int y, const char* text, uint32_t colour);

// Draws `text` centred across the wide frame with its top at row y.
void draw_centred_text(int y, const char* text, uint32_t colour);

// A pixel buffer drawn on in design units: design point (x, y) lands on pixel
// (x * scale + ox, y * scale + oy).
struct Canvas {
    uint32_t* pixels;
    int width;
    int height;
    float scale;
    float ox;
    float oy;
};

// Where `draw_scaled_text` puts `text` before clipping: its top-left pixel,
// its size, and the side of the square each font pixel becomes.
struct TextBox {
    int left, top, width, height;
    int block;
};
TextBox scaled_text_box(const Canvas& canvas, float x, float y, const char* text, float size);

// Draws `text` centred on design point (x, y), `size` design units tall, in one
// flat colour (only the glyphs' high bit plane).
void draw_scaled_text(Canvas& canvas, float x, float y, const char* text, uint32_t colour, float size);
