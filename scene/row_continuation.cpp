#include "scene/row_continuation.h"

#include <algorithm>

namespace {

constexpr PatternLimits PIXEL_ROW = {
    // The longest repeat: a tile group of up to eight tiles across, or two
    // patterns laid over each other (a fence over grass) whose periods meet
    // only after twelve.
    96,
    // Shown three times (or over the whole strip for the longest): sparse
    // details, such as the figures of a status bar, that happen to lie one
    // period apart twice are no pattern.
    3,
    // A shorter stretch of one colour or repeat can lie inside an object; a
    // pattern of the scenery runs on for this many pixels.
    64,
    // What has no pattern behind it within this many columns is scenery,
    // not an object cut by the seam.
    96,
    // Fewer pixels than this next to the seam that continue the pattern
    // behind are part of the object the seam cuts.
    16,
};

static_assert(PIXEL_ROW.max_object + PIXEL_ROW.run <= ROW_STRIP &&
              2 * PIXEL_ROW.max_period <= ROW_STRIP);

} // namespace

PatternContinuation read_row_edge(const PictureColours& pic, int y, Side side)
{
    uint32_t s[ROW_STRIP]; // from the seam inward
    const uint32_t* row = pic.row(y);
    if (side == Side::left)
        std::copy_n(row + 8, ROW_STRIP, s);
    else
        std::reverse_copy(row + 256 - ROW_STRIP, row + 256, s);
    return read_pattern(s, ROW_STRIP, PIXEL_ROW);
}

void continue_row(const PictureColours& pic, int y, const SideBand& band, const PatternContinuation& row)
{
    uint32_t* out = wide_frame.pixels + y * wide_frame.width;
    const uint32_t* source = pic.row(y);
    for (int k = 0; k < band.width; ++k)
        out[band.column(k)] = source[band.inward(continued_index(row, k))];
}
