// Where the final picture goes in the window: scaled to fit, centred, with
// square pixels and black bars.
#pragma once

#include <SDL.h>

// The destination rectangle for a picture_width x 240 picture in an output of
// output_width x output_height. The size is taken from the wide frame, not the
// upscaled picture, so every filter is shown at the same size.
SDL_Rect picture_placement(int output_width, int output_height, int picture_width);
