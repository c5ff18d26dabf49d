// The renderer's own effects and overlays on top of the rebuilt picture.
#pragma once

#include "render/wide_frame.h"

// Heat shimmer on marked metatiles (level mode, extras on).
void heat_shimmer();

// Twinkling stars on a dark backdrop (level mode, extras on).
void star_twinkle();

// Drifting clouds over the world map (extras on).
void draw_clouds();

// The level-$5C sliding shape drawn into the side band. While it is pushed
// aside, the game's own copy of it in the picture is painted over from
// `sprite_free`, the last picture built without the moving sprites.
void level_5c_overlay(int centre, const PictureColours& sprite_free);
