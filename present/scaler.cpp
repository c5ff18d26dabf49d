/*
 * Enlarges pictures two or three times by the Scale2x and Scale3x rules. The picture functions
 * walk the source rows and pass each with its neighbours to the row functions, which do the first
 * and last columns one pixel at a time and leave those between to the kernels. Source rows are
 * read again for the next row, so the destination must not overlap the source.
 */
#include "present/scaler.h"

#include "present/picture_kernels.h"
#include "present/scale_rules.h"

namespace {

// The loops that take the columns between the first and the last: the
// vector ones when the row is wide enough for them.
const PictureKernels& span_kernels(int width)
{
    const PictureKernels& k = picture_kernels();
    // Only width - 2 columns have both neighbours; when that is below the set's minimum, the plain
    // loops take them.
    return width - 2 >= k.min_span ? k : plain_kernels;
}

} // namespace

void scale2x_row(const uint32_t* above, const uint32_t* row, const uint32_t* below, int width, uint32_t* top,
                 uint32_t* bottom)
{
    if (width < 1)
        return;
    // With left and right both the pixel itself, the rule finds no edge and copies it four times.
    if (width == 1) {
        scale2x_pixel(above[0], row[0], row[0], row[0], below[0], top, bottom);
        return;
    }
    // The first and last columns stand in for their missing neighbours.
    scale2x_pixel(above[0], row[0], row[0], row[1], below[0], top, bottom);
    span_kernels(width).scale2x_span(above, row, below, top, bottom, 1, width - 1);
    const int x = width - 1;
    scale2x_pixel(above[x], row[x - 1], row[x], row[x], below[x], top + 2 * x, bottom + 2 * x);
}

// Where a row is missing, above or below must be the same pointer as row, not a copy:
// scale3x_neighbours compares pointers to tell.
void scale3x_row(const uint32_t* above, const uint32_t* row, const uint32_t* below, int width, uint32_t* const out[3])
{
    if (width < 1)
        return;
    const auto border_pixel = [&](int x) {
        scale3x_pixel(scale3x_neighbours(above, row, below, x, x > 0, x + 1 < width), out[0] + 3 * x,
                      out[1] + 3 * x, out[2] + 3 * x);
    };
    border_pixel(0);
    // A single column is both first and last, and the call above has already done it.
    if (width > 1) {
        span_kernels(width).scale3x_span(above, row, below, out, 1, width - 1);
        border_pixel(width - 1);
    }
}

void Scale2x(const uint32_t* source, int width, int height, uint32_t* destination)
{
    for (int y = 0; y < height; y++) {
        const RowTriple r = rows_around(source, width, height, y);
        // Each source row makes two output rows of 2 * width: at width 256, row 1 starts at 1024
        // and its second half at 1536.
        uint32_t* top = destination + 4L * y * width;
        scale2x_row(r.above, r.row, r.below, width, top, top + 2L * width);
    }
}

void Scale3x(const uint32_t* source, int width, int height, uint32_t* destination)
{
    for (int y = 0; y < height; y++) {
        const RowTriple r = rows_around(source, width, height, y);
        // The later entries build on the earlier ones, which works because a braced list is
        // evaluated left to right.
        uint32_t* const out[3] = {destination + 9L * y * width, out[0] + 3L * width, out[1] + 3L * width};
        scale3x_row(r.above, r.row, r.below, width, out);
    }
}
