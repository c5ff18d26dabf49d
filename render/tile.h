// The 8 x 8 tile drawer every drawing step of the wide picture shares.
#pragma once

#include <cstdint>

#include "core/console.h"

// Colour of palette entry 0..31, read from the palette source of the frame
// (palette RAM or the game's own buffer) and looked up in the current palette.
uint32_t palette_entry_colour(int entry);

// The 16 bytes of the CHR tile at a pattern address 0..$1FFF (low plane rows
// 0..7, then high plane rows 0..7), mapped through the MMC3's current CHR banks.
void load_pattern(int pattern_address, uint8_t bytes[16]);

// How draw_tile draws a tile, as bits. The flips and the priority sit where
// the NES sprite attribute byte keeps them, so that byte's bits pass as they
// are; the sprite style takes a bit the attribute byte leaves unused.
using TileFlags = uint8_t;
constexpr TileFlags TILE_BACKGROUND = 0x00; // every pixel drawn, coverage recorded
constexpr TileFlags TILE_HALF = 0x08;       // sprite style: each pixel halfway between its colour and the one below
constexpr TileFlags TILE_SPRITE = 0x10;     // value 0 transparent, coverage left alone
constexpr TileFlags TILE_BEHIND = 0x20;     // sprite style: covered pixels left alone
constexpr TileFlags TILE_FLIP_H = 0x40;
constexpr TileFlags TILE_FLIP_V = 0x80;

// Draws one CHR tile, pattern address 0..$1FFF mapped through the MMC3's
// current CHR banks, with its top-left pixel at wide-frame (x, y); pixels
// outside the frame are skipped. Background style uses palette 0..3, sprite
// style sprite palette 0..3.
void draw_tile(int pattern_address, int palette, int x, int y, TileFlags flags);

// The same with the CHR banks and palettes of another machine's Console,
// such as a replay running beside the player's game.
void draw_tile_of(const Console* console, int pattern_address, int palette, int x, int y, TileFlags flags);
