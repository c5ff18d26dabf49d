/*
 * Works out where a 240-row picture sits in an output, and how large a window shows it at a whole
 * scale. Both go through shown_columns, which widens the columns for TV pixels after scaling, so
 * window and picture round alike.
 */
#include "present/placement.h"

#include <algorithm>

namespace {

constexpr int ROWS = 240;

int64_t shown_columns(int64_t columns, int32_t pixel_shape)
{
    return pixel_shape == PIXELS_TV ? tv_columns(columns) : columns;
}

} // namespace

// Adding 6 before dividing by 7 rounds up: 256 columns give 2054 / 7 = 293.
int64_t tv_columns(int64_t columns) { return (columns * 8 + 6) / 7; }

int integer_scale_of(int output_width, int output_height, int picture_width, int32_t pixel_shape)
{
    // The height sets the first guess and the width can only lower it. For 256 TV columns in 1000
    // x 960, scale 4 needs 1171 columns, so 3 is used, needing 878.
    int scale = std::max(output_height / ROWS, 1);
    while (scale > 1 && shown_columns(int64_t(picture_width) * scale, pixel_shape) > output_width)
        --scale;
    return scale;
}

SDL_Rect picture_placement(int output_width, int output_height, int picture_width, Fit fit)
{
    if (fit.integer_scale) {
        const int scale = integer_scale_of(output_width, output_height, picture_width, fit.pixel_shape);
        const int w = int(shown_columns(int64_t(picture_width) * scale, fit.pixel_shape)), h = ROWS * scale;
        // The offsets go negative when scale 1 is still too big, which cuts both sides evenly.
        return {(output_width - w) / 2, (output_height - h) / 2, w, h};
    }
    // Eight by seven in double precision is exact for the widths that are
    // multiples of seven, so a 21:9 picture of TV pixels is 640 wide.
    const double columns = fit.pixel_shape == PIXELS_TV ? picture_width * 8.0 / 7.0 : double(picture_width);
    // The tighter direction wins: 256 square columns in 1920 x 1080 get min(7.5, 4.5), so 1152 x
    // 1080 at x = 384.
    const double scale = std::min(output_width / columns, output_height / double(ROWS));
    const double w = columns * scale, h = ROWS * scale;
    return {static_cast<int>(output_width - w) / 2, static_cast<int>(output_height - h) / 2, static_cast<int>(w),
            static_cast<int>(h)};
}

WindowSize window_size_for(int picture_width, int scale, int32_t pixel_shape)
{
    return {shown_columns(int64_t(picture_width) * scale, pixel_shape), int64_t(ROWS) * scale};
}
