// Where the final picture goes in the window: scaled to fit, centred, with
// black bars; and the window size that shows it at a whole scale.
#pragma once

#include <SDL.h>

#include <cstdint>

// The shape of one picture pixel: square, or 8:7 as a television showed the
// console's pixels (eight wide for every seven tall). Then how many there are.
enum : int32_t { PIXELS_SQUARE, PIXELS_TV, PIXEL_SHAPE_COUNT };

// How the picture is fitted to the window.
struct Fit {
    int32_t pixel_shape = PIXELS_SQUARE;
    // Rows are drawn a whole number of window rows tall: the largest whole
    // multiple that fits, and never less than one, a window too small for
    // that cutting the picture's sides or bottom off.
    bool integer_scale = false;
};

// The destination rectangle for a picture_width x 240 picture in an output of
// output_width x output_height. The size is taken from the wide frame, not the
// upscaled picture, so every filter is shown at the same size. Without whole
// scaling the picture is as large as fits; with it, `integer_scale_of` tells
// the multiple. With TV pixels a picture `rows` window rows tall is
// tv_columns(picture_width x rows / 240) window columns wide.
SDL_Rect picture_placement(int output_width, int output_height, int picture_width, Fit fit = {});

// The whole scale `picture_placement` uses with integer_scale on.
int integer_scale_of(int output_width, int output_height, int picture_width, int32_t pixel_shape);

// The window columns that `columns` square-pixel columns take as TV pixels:
// 8/7 of them, rounded up.
int64_t tv_columns(int64_t columns);

struct WindowSize {
    int64_t width, height;
};

// The window that shows a picture_width x 240 picture at `scale` window rows
// per picture row, with pixels of `pixel_shape`; with integer scale on, the
// picture fills it exactly.
WindowSize window_size_for(int picture_width, int scale, int32_t pixel_shape);
