// The PPU picture with its recently moved sprites painted out, so the scene
// around them can be analysed and continued. While the substitute switch is
// on, `ppu_pixel_colour` returns this picture instead of the PPU's. Only the
// build writes it: the next build reads from it the scenery it showed.
#pragma once

#include <cstdint>

#include "core/console.h"

struct SpriteFreePicture {
    bool substitute_on = false;
    uint32_t pixels[FRAME_WIDTH * FRAME_HEIGHT] = {}; // 0x00RRGGBB, 256 per row
};

extern SpriteFreePicture sprite_free;

// Builds the substitute picture from the running Console and switches it on.
// Around a moving sprite it keeps the picture's own scenery, and under it
// the scenery last seen there in the same scene; only where none was seen
// is the sprite painted over from its surroundings.
// With PMB_BGPICDUMP naming a file, every picture built is also written there
// as a 256 x 240 BMP.
void build_sprite_free_picture();

// Forgets the scenery seen so far: the next picture starts a scene afresh.
void forget_scenery();
