// The PPU picture with its recently moved sprites painted out, so the scene
// around them can be analysed and continued. Only the build writes it: the
// next build reads from it the scenery it showed.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "render/wide_frame.h"

struct SpriteFreePicture {
    uint32_t pixels[FRAME_WIDTH * FRAME_HEIGHT] = {}; // 0x00RRGGBB, 256 per row
};

extern SpriteFreePicture sprite_free;

// Builds the sprite-free picture from the running Console's own and returns
// it. Around a moving sprite it keeps the picture's own scenery, and under it
// the scenery last seen there in the same scene; only where none was seen
// is the sprite painted over from its surroundings.
// With PMB_BGPICDUMP naming a file, every picture built is also written there
// as a 256 x 240 BMP.
PictureColours build_sprite_free_picture();

// Forgets the scenery seen so far: the next picture starts a scene afresh.
void forget_scenery();
