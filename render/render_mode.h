// How each frame's wide picture is composed: level mode redraws a scrolling
// level from its map, room mode a one-screen room, world-map mode widens the
// world map, and screen mode hands the sides to the scene extension.
#pragma once

#include "render/picture_choices.h"

enum class RenderMode { level, room, world_map, screen };

// Narrower pictures (the 4:3 width) have no side bands for the other modes to fill.
constexpr int MIN_SIDE_BAND_WIDTH = 258;

// True when the game shows a scrolling level: no world map and a map larger
// than one screen. Decides level mode.
bool is_scrolling_level();

// The mode of a frame that is not level mode, at the chosen picture width.
// World-map mode draws the whole frame while it is tried; room mode draws
// the rebuilt room, which the composition then finishes.
RenderMode choose_other_mode(const PictureChoices& choices);
