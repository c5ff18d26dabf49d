// A replay's hero drawn at half strength over the wide picture: where the
// replay's own character stands in its world, seen through the player's view,
// so that the player races it in the centre and in the side bands alike.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "render/objects.h"

// The tiles of `replay`'s hero as a view whose origin is (view_x, view_y)
// places them, in drawing order; none while the replay has no hero or the
// game shows no sprites.
int hero_tiles(const Console* replay, int32_t view_x, int32_t view_y, TilePlacement out[MAX_LAYOUT_TILES]);

// Draws the hero of `replay` halfway into the wide picture composed last,
// with the replay's own CHR banks and palettes. Only while the replay is in
// the level the picture shows, and only in the modes whose view places the
// world's positions: level mode and room mode.
void draw_ghost_hero(const Console* replay);
