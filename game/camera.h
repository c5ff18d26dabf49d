// Where the game's camera object (slot 0) puts the screen in its world.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "game/game_memory.h"
#include "game/memory_map.h"

struct Camera {
    bool active = false; // the object is in use; when it is not, the rest stays 0
    // The world position of the screen's top-left pixel: the object's own
    // position less its screen offset, and one screen further left / up where
    // its flags say so.
    int32_t x = 0, y = 0;
    uint8_t x_offset = 0;     // its horizontal screen offset
    uint8_t flags = 0;        // its RAM_OBJ_FLAGS byte
    bool y_negative = false;  // its own y lies above the world's top
};

// A world coordinate in pixels from an object's quarter-pixel high and low
// bytes, which hold a signed 16-bit position.
inline int32_t world_coordinate(uint8_t high, uint8_t low) { return int16_t(high << 8 | low) >> 2; }

inline Camera read_camera(const Console* console)
{
    const auto ram = [console](uint16_t address) { return read_work_ram(console, address); };
    Camera camera;
    if (!ram(RAM_OBJ_ACTIVE))
        return camera;
    camera.active = true;
    camera.x_offset = ram(RAM_OBJ_X_OFFSET);
    camera.flags = ram(RAM_OBJ_FLAGS);
    const int32_t y = world_coordinate(ram(RAM_OBJ_Y_HI), ram(RAM_OBJ_Y_LO));
    camera.y_negative = y < 0;
    camera.x = world_coordinate(ram(RAM_OBJ_X_HI), ram(RAM_OBJ_X_LO)) - camera.x_offset;
    camera.y = y - ram(RAM_OBJ_Y_OFFSET);
    if (camera.flags & OBJ_FLAG_CAMERA_X_SCREEN_LEFT)
        camera.x -= 256;
    if (camera.flags & OBJ_FLAG_CAMERA_Y_SCREEN_UP)
        camera.y -= 256;
    return camera;
}
