// How one row of the picture carries on past a seam, read from the row
// itself: the pattern it repeats next to the seam, continued with its own
// period (bricks offset by half a brick keep their offset, since every row
// keeps its own phase), or an object the seam cuts, completed once by its
// mirror half, with the pattern that shows behind it carried on beyond.
#pragma once

#include "render/wide_frame.h"
#include "scene/side_band.h"

// Picture columns a row is read over, from the seam inward.
constexpr int ROW_STRIP = 192;

struct RowContinuation {
    int period = 0;       // of the pattern the band repeats; 0: the row shows none
    int object = 0;       // columns from the seam of an object the seam cuts
    int behind = 0;       // columns from the seam to where the pattern shows
    bool texture = false; // the pattern reaches the seam, nothing in front of it
};

RowContinuation read_row_edge(const PictureColours& pic, int y, Side side);

// Writes the band's part of frame row y as `row` says; period must be set.
void continue_row(const PictureColours& pic, int y, const SideBand& band, RowContinuation row);
