// The picture handed to the window each frame: the wide frame through the
// chosen upscaler and TV effect.
#pragma once

#include <cstdint>

// frame is the picture_width x 240 wide frame. Returns the final picture and
// its size; it points at frame itself when there is nothing to do, otherwise
// at a process-wide buffer that the next call overwrites.
const uint32_t* build_final_picture(const uint32_t* frame, int picture_width, int* width, int* height);
