// Room mode: a one-screen room rendered across the full width from the level
// map, then checked against the PPU picture before it is shown.
#pragma once

#include "render/background.h"
#include "render/picture_choices.h"

enum class RoomResult {
    rejected,   // the rebuilt room does not match the PPU picture
    accepted,   // the rebuilt room is in the wide frame, to be finished around the game's picture
    background, // level $54: the room background flag is set, the frame goes on as a screen
};

// The check samples every sixth pixel of the picture's inner area; a room is
// shown only when at least 792 of them (55 %) agree exactly.
constexpr int ROOM_SAMPLES = 40 * 36;
constexpr int ROOM_MATCHES_NEEDED = 792;

// How the room whose map is in `wide_view` continues beyond its sides: its
// fill metatile, the commonest of the top rows, and the sky candidates
// standing alone in that fill.
EdgeSynthesis room_edges();

// Renders a one-screen room and checks it against the PPU picture.
RoomResult render_room(const PictureChoices& choices);

// How many of the check's samples of the wide frame, with the PPU picture
// centred at column `centre`, equal the PPU picture's pixels.
int count_room_matches(int centre);
