// How one row of the picture carries on past a seam, read from the row
// itself over the strip next to the seam: the pattern it repeats there,
// continued with its own period and phase (so the rows of a brick wall keep
// their offset), or an object the seam cuts, completed once by its mirror
// half, with the pattern that shows behind it carried on beyond. Never a
// row of copies of something seen once.
#pragma once

#include "render/wide_frame.h"
#include "scene/side_band.h"

// What a row continues, in columns counted from the seam inward.
struct PatternContinuation {
    int period = 0;       // of the pattern continued; 0: the row shows none
    int object = 0;       // columns of an object the seam cuts
    int behind = 0;       // columns to where the pattern shows
    bool texture = false; // the pattern reaches the seam, nothing stands in front of it
};

// Picture columns a row is read over, from the seam inward.
constexpr int ROW_STRIP = 192;

PatternContinuation read_row_edge(const PictureColours& pic, int y, Side side);

// Writes the band's part of frame row y as `row` says; its period must be set.
void continue_row(const PictureColours& pic, int y, const SideBand& band, const PatternContinuation& row);
