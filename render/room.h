// Room mode: a one-screen room rendered across the full width from the level
// map, then checked against the PPU picture before it is shown.
#pragma once

enum class RoomResult {
    rejected,   // the rebuilt room does not match the PPU picture
    accepted,   // the room is finished in the wide frame
    background, // level $54: the room background flag is set, the frame goes on as a screen
};

// Renders a one-screen room and checks it against the PPU picture.
RoomResult render_room();
