// The per-frame composition of the wide picture: the view over the game
// world, level mode, the finish of the other modes, and the darkness fallback
// that ends every frame.
#pragma once

#include <cstdint>

#include "render/picture_choices.h"
#include "render/render_mode.h"

// Renderer state kept between frames.
struct WideView {
    int32_t view_x = 0; // world position of wide-frame pixel (0, 0)
    int32_t view_y = 0;
    int32_t cam_x = 0;  // last position taken from the camera object
    int32_t cam_y = 0;
    int32_t accepted_cam_y = 0;
    int32_t map_width = 0; // in metatiles, copied by the modes that use the level map
    int32_t map_height = 0;
    bool palette_from_ppu = false; // tile colours through palette RAM instead of the game's buffer
    bool room_background = false;  // level $54's room is the backdrop of a screen-mode frame
    RenderMode mode = RenderMode::screen; // of the last frame composed
};

extern WideView wide_view;

// Composes the wide frame for the running Console as the player chose.
void render_wide_frame(const PictureChoices& choices);

// Blacks out a frame whose PPU picture is (nearly) all dark, or, on other
// frames, the side bands of rows that are dark across the whole picture.
void darkness_fallback(bool level_frame);
