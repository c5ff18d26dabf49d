// The picture handed to the window each frame: the wide frame through the
// chosen upscaler and TV effect.
#pragma once

#include <cstdint>

// frame is the wide frame, picture_width (one of the four picture widths) by
// 240. Returns the final picture and its size: frame itself when there is
// nothing to do, otherwise a process-wide buffer that the next call overwrites.
// The controller set-up page draws on the returned picture, so it is writable.
uint32_t* build_final_picture(uint32_t* frame, int picture_width, int* width, int* height);
