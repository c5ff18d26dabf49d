// PMB_TOUCHSHOT: the touch controls' self-test, drawn through a software
// renderer without any window.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int TOUCH_SHOT_WIDTH = 1600;
constexpr int TOUCH_SHOT_HEIGHT = 720;

// Shows `picture` (width x height, the final picture of a picture_width x 240
// frame) on a 1600 x 720 surface, presses three fingers through the touch
// handling, reports what they pressed to `log`, draws the overlay over it and
// writes the surface as a BMP to `path`. False when the picture could not be
// drawn or written.
bool write_touch_shot(const char* path, const uint32_t* picture, int width, int height, int picture_width,
                      FILE* log);
