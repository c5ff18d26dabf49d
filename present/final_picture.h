// The picture handed to the window each frame: the wide frame through the
// chosen upscaler and TV effect.
#pragma once

#include <cstdint>

#include "present/shown_size.h"

// The upscalers and the TV effects, then how many there are.
enum : int32_t { FILTER_NONE, FILTER_SCALE2X, FILTER_SCALE3X, FILTER_SCALE4X, FILTER_SCALE6X, FILTER_COUNT };
enum : int32_t { TV_OFF, TV_SCANLINES, TV_CRT, TV_EFFECT_COUNT };

// frame is the wide frame, picture_width (one of the four picture widths) by
// 240, shown through `filter` and `tv_effect` in a rectangle of the window
// `shown` large. Returns the final picture and its size: frame itself when
// there is nothing to do, otherwise a process-wide buffer that the next call
// overwrites. The controller set-up page draws on the returned picture, so it
// is writable.
//
// Without a TV effect the picture is the filter's, whatever it is shown at.
// The TV effects are laid per window row, so every game line gets the same
// pattern at any size: with scanlines the picture is the filter's width and
// shown.height rows tall, with the CRT look shown.width (less up to 7 columns,
// to a multiple of 8) by shown.height. Both are capped at 3840 x 2160, which
// the window then stretches.
uint32_t* build_final_picture(uint32_t* frame, int picture_width, int32_t filter, int32_t tv_effect, ShownSize shown,
                              int* width, int* height);
