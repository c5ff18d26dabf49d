// The two side bands of the wide frame around the centred PPU picture, walked
// outward from the picture's edge one column step at a time.
#pragma once

#include "render/wide_frame.h"

struct SideBand {
    int side;   // 0 left, 1 right
    int centre; // wide-frame column of PPU column 0
    int width;  // number of column steps

    // Wide-frame column of column step k outward from the picture. The left
    // band holds the PPU's first eight columns, which the game leaves blank.
    int column(int k) const { return side == 0 ? centre + 7 - k : centre + 256 + k; }
    // Picture column m columns inward from the picture's edge column (8 or 255).
    int inward(int m) const { return side == 0 ? 8 + m : 255 - m; }
    int edge() const { return inward(0); }
    // Column step from the picture's edge outward: -1 on the left, 1 on the right.
    int outward() const { return side == 0 ? -1 : 1; }
    int first_column() const { return side == 0 ? 0 : centre + 256; }
};

inline SideBand side_band(int centre, int side)
{
    return SideBand{side, centre, side == 0 ? centre + 8 : wide_frame.width - centre - 256};
}

// k folded into 0 .. half - 1 and back, so that a strip repeats as a mirror:
// 0, 1, ..., half - 1, half - 1, ..., 0, 0, 1, ...
inline int mirror_fold(int k, int half)
{
    const int m = k % (2 * half);
    return m < half ? m : 2 * half - 1 - m;
}
