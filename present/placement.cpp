#include "present/placement.h"

#include <algorithm>

SDL_Rect picture_placement(int output_width, int output_height, int picture_width)
{
    const double scale = std::min(static_cast<double>(output_width) / picture_width, output_height / 240.0);
    const double w = picture_width * scale, h = 240.0 * scale;
    return {static_cast<int>(output_width - w) / 2, static_cast<int>(output_height - h) / 2, static_cast<int>(w),
            static_cast<int>(h)};
}
