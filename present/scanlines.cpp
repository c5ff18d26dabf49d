/*
 * Maps window rows to source rows by their centres and copies or halves each one, band by band:
 * calls with adjoining first..last ranges write adjoining rows of out without overlap.
 */
#include "present/scanlines.h"

#include <cstring>

#include "present/picture_kernels.h"

namespace {

// The source row shown at `row`: the one under its centre.
int source_row(int row, int source_height, int shown_height)
{
    return static_cast<int>((2L * row + 1) * source_height / (2L * shown_height));
}

// The first shown row whose source row is `source` or later.
int first_shown_row(int source, int source_height, int shown_height)
{
    // Row r qualifies once 2r + 1 reaches this rounded-up quotient. For 240 source rows shown as
    // 480, source 1 gives 4, hence row 2.
    const long centres = (2L * shown_height * source + source_height - 1) / source_height;
    return static_cast<int>(centres / 2);
}

} // namespace

void lay_scanlines(const uint32_t* rows, int width, int source_height, int first, int last, uint32_t* out,
                   int shown_height)
{
    const PictureKernels& k = picture_kernels();
    const bool darken = scanlines_fit(shown_height);
    const long stride = width;
    for (int r = first_shown_row(first, source_height, shown_height); r < shown_height; r++) {
        const int s = source_row(r, source_height, shown_height);
        if (s >= last)
            break;
        const uint32_t* from = rows + (s - first) * stride;
        uint32_t* to = out + r * stride;
        // The bottom row has no next row to compare with, so it counts as the last of its line.
        const bool dark = darken && (r + 1 == shown_height || shown_line(r + 1, shown_height) != shown_line(r, shown_height));
        if (dark)
            k.halve_row(from, to, width);
        else if (from != to)
            std::memcpy(to, from, sizeof(uint32_t) * static_cast<size_t>(width));
    }
}
