// How one row of the picture carries on past a seam, read over the strip
// of pixels next to the seam (see render/pattern_continuation.h).
#pragma once

#include "render/pattern_continuation.h"
#include "render/wide_frame.h"
#include "scene/side_band.h"

// Picture columns a row is read over, from the seam inward.
constexpr int ROW_STRIP = 192;

PatternContinuation read_row_edge(const PictureColours& pic, int y, Side side);

// Writes the band's part of frame row y as `row` says; its period must be set.
void continue_row(const PictureColours& pic, int y, const SideBand& band, const PatternContinuation& row);
