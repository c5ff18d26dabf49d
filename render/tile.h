// The 8 x 8 tile drawer every drawing step of the wide picture shares.
#pragma once

#include <cstdint>

// Colour of palette entry 0..31, read from the palette source of the frame
// (palette RAM or the game's own buffer) and looked up in the current palette.
uint32_t palette_entry_colour(int entry);

// The 16 bytes of the CHR tile at a pattern address 0..$1FFF (low plane rows
// 0..7, then high plane rows 0..7), mapped through the MMC3's current CHR banks.
void load_pattern(int pattern_address, uint8_t bytes[16]);

// Draws one CHR tile, pattern address 0..$1FFF mapped through the MMC3's
// current CHR banks, with its top-left pixel at wide-frame (x, y); pixels
// outside the frame are skipped. Background style draws every pixel with
// palette 0..3 and records coverage; sprite style uses sprite palette 0..3,
// leaves value-0 pixels transparent and, behind the background, leaves
// covered pixels alone.
void draw_tile(int pattern_address, int palette, int x, int y, bool sprite_style, bool flip_h, bool flip_v,
               bool behind_background);
