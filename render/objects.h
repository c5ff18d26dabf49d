// The game's objects and leftover sprites drawn in level mode.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "game/memory_map.h"
#include "render/tile.h"

// One 8 x 8 sprite tile as it is handed to the tile drawer.
struct TilePlacement {
    int pattern_address; // in PPU pattern space, always in the $1000 table
    int palette;         // sprite palette 0..3
    int x, y;            // wide-frame position of the top-left pixel
    TileFlags flags;     // its flips and priority; drawn in sprite style
};

// One active object slot, placed in wide-frame coordinates.
struct ObjectPlacement {
    int slot;
    int type;  // sprite-layout number
    int frame; // index into the layout's frame tables
    int x, y;
    bool flip_h, flip_v;
};

// A layout reads at most this many entries, and a grid holds at most 8 x 8 cells.
constexpr int MAX_LAYOUT_TILES = 64;
// Sprites from the leftover offset (at least 1) to the end of the page.
constexpr int MAX_LEFTOVER_SPRITES = 64;

// The tiles of object type `type` in animation frame `frame` placed at (x, y),
// from the game's sprite layouts in PRG ROM and the slot's attribute override.
// Writes them to `out` in drawing order and returns how many there are.
int layout_tiles(const Console* c, int type, int frame, int x, int y, bool flip_h, bool flip_v, int slot,
                 TilePlacement out[MAX_LAYOUT_TILES]);

// The objects that the object pass draws for the view origin, in drawing
// order (layers 0, 4, 12; slots 15 down to 0). None while the game has its
// sprites switched off.
int objects_to_draw(const Console* c, int32_t view_x, int32_t view_y, ObjectPlacement out[OBJECT_SLOTS]);

// The sprites of the OAM page from the leftover offset onward, in page order.
int leftover_sprite_tiles(const Console* c, TilePlacement out[MAX_LEFTOVER_SPRITES]);

// Draws one game object from its sprite layout; x, y in wide-frame coordinates.
void draw_object(int type, int frame, int x, int y, bool flip_h, bool flip_v, int slot);

// Draws every active object of the object table from its sprite layout, layer by layer.
void object_pass();

// Draws the OAM-page sprites that belong to no object slot.
void leftover_sprite_pass();
