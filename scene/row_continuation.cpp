#include "scene/row_continuation.h"

#include <algorithm>

namespace {

constexpr PatternLimits PIXEL_ROW = {
    // The longest repeat: a tile group of up to eight tiles across, or two
    // patterns laid over each other (a fence over grass) whose periods meet
    // only after twelve.
    96,
    // Shown twice at least; and the rows above and below must repeat it too
    // (a pattern has a height): sparse details, such as the figures of a
    // status bar, that happen to lie one period apart are no pattern.
    2,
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

// Row y's strip from the seam inward.
void read_strip(const PictureColours& pic, int y, Side side, uint32_t* s)
{
    const uint32_t* row = pic.row(y);
    if (side == Side::left)
        std::copy_n(row + 8, ROW_STRIP, s);
    else
        std::reverse_copy(row + 256 - ROW_STRIP, row + 256, s);
}

} // namespace

PatternContinuation read_row_edge(const PictureColours& pic, int y, Side side)
{
    uint32_t s[ROW_STRIP], above[ROW_STRIP], below[ROW_STRIP];
    read_strip(pic, y, side, s);
    if (y > 0)
        read_strip(pic, y - 1, side, above);
    if (y + 1 < FRAME_HEIGHT)
        read_strip(pic, y + 1, side, below);
    const auto repeats = [](const uint32_t* r, int start, int p, int length) {
        return std::equal(r + start, r + start + length - p, r + start + p);
    };
    // The rows on both sides repeat with it too (a row of one colour
    // repeats with any period): one row of mortar over a stretch of bricks
    // is part of the wall, not a flat pattern to run on past it.
    const auto has_height = [&](int start, int p, int length) {
        return (y == 0 || repeats(above, start, p, length)) &&
               (y + 1 == FRAME_HEIGHT || repeats(below, start, p, length));
    };
    return read_pattern(s, ROW_STRIP, PIXEL_ROW, has_height);
}

void continue_row(const PictureColours& pic, int y, const SideBand& band, const PatternContinuation& row)
{
    uint32_t* out = wide_frame.pixels + y * wide_frame.width;
    const uint32_t* source = pic.row(y);
    for (int k = 0; k < band.width; ++k)
        out[band.column(k)] = source[band.inward(continued_index(row, k))];
}
