// Where the wide picture looks into the game world, and what the renderer
// keeps of it from frame to frame.
#pragma once

#include <cstdint>

#include "render/render_mode.h"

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
