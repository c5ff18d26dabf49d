// Scale2x and Scale3x pixel-art upscalers on 32-bit pixels, exact colour
// equality. Neighbours beyond the picture border are the pixel itself.
#pragma once

#include <cstdint>

// destination holds (2 width) x (2 height) pixels.
void Scale2x(const uint32_t* source, int width, int height, uint32_t* destination);

// destination holds (3 width) x (3 height) pixels.
void Scale3x(const uint32_t* source, int width, int height, uint32_t* destination);

// One source row into its two or three output rows, given the rows above and
// below it: the row itself stands in for a missing one.
void scale2x_row(const uint32_t* above, const uint32_t* row, const uint32_t* below, int width, uint32_t* top,
                 uint32_t* bottom);
void scale3x_row(const uint32_t* above, const uint32_t* row, const uint32_t* below, int width, uint32_t* const out[3]);

// Source row y's neighbours, the row itself standing in for a missing one.
struct RowTriple {
    const uint32_t* above;
    const uint32_t* row;
    const uint32_t* below;
};

inline RowTriple rows_around(const uint32_t* source, int width, int height, int y)
{
    const uint32_t* row = source + static_cast<long>(y) * width;
    return {y > 0 ? row - width : row, row, y + 1 < height ? row + width : row};
}
