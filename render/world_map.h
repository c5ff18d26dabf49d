// The world map widened from an analysis of its nametable: the grass tile,
// the scenery objects and the paths found on the screen are continued into
// the side areas, which the game never draws.
#pragma once

// Draws the whole wide frame for the world map; false when the screen is not
// recognised as the world map (its most common tile covers too little of it).
// Everything is analysed afresh from the first nametable on every call.
bool render_world_map();

// 1 when nametable cell (c, r), c 0..31, r 0..29, can stand for `tile` in
// `palette`: same palette, and the same tile or one whose pixels mostly share
// the given tile's most common value. Tiles are read at `pattern_base`
// (0 or $1000) through the cartridge's current CHR banks.
int tile_matches(int c, int r, int tile, int palette, int pattern_base);
