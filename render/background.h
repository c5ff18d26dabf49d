// The background of the wide picture drawn from the game's level map, and
// room mode for one-screen rooms.
#pragma once

// Fills the wide frame with the backdrop and draws every visible metatile of
// the level map at the current view.
void render_background();

enum class RoomResult {
    rejected,   // the rebuilt room does not match the PPU picture
    accepted,   // the room is finished in the wide frame
    background, // level $54: the room background flag is set, the frame goes on as a screen
};

// Renders a one-screen room and checks it against the PPU picture.
RoomResult render_room();

// Forgets the heat-shimmer positions collected by the last background render.
void clear_shimmer_list();
