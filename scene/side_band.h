// The two side bands of the wide frame around the centred PPU picture, walked
// outward from the picture's edge one column step at a time.
#pragma once

#include "render/side.h"
#include "render/wide_frame.h"

struct SideBand {
    Side side;
    int centre; // wide-frame column of PPU column 0
    int width;  // number of column steps

    bool left() const { return side == Side::left; }
    // Wide-frame column of column step k outward from the picture. The left
    // band holds the PPU's first eight columns, which the game leaves blank.
    int column(int k) const { return left() ? centre + 7 - k : centre + 256 + k; }
    // Picture column m columns inward from the picture's edge column (8 or 255).
    int inward(int m) const { return left() ? 8 + m : 255 - m; }
    int edge() const { return inward(0); }
    // Column step from the picture's edge outward: -1 on the left, 1 on the right.
    int outward() const { return left() ? -1 : 1; }
    int first_column() const { return left() ? 0 : centre + 256; }
};

// First picture column, counted from the left, of the n columns at the
// picture's edge on `side`: the game leaves columns 0..7 blank.
inline int edge_strip(Side side, int n) { return side == Side::left ? 8 : 256 - n; }

inline SideBand side_band(int centre, Side side)
{
    return SideBand{side, centre, side == Side::left ? centre + 8 : wide_frame.width - centre - 256};
}

// k folded into 0 .. half - 1 and back, so that a strip repeats as a mirror:
// 0, 1, ..., half - 1, half - 1, ..., 0, 0, 1, ...
inline int mirror_fold(int k, int half)
{
    const int m = k % (2 * half);
    return m < half ? m : 2 * half - 1 - m;
}
