// The Scale2x and Scale3x rules for one source pixel E and its neighbours,
// with exact colour equality:
//     A B C
//     D E F
//     G H I
#pragma once

#include <cstdint>

// E's four output pixels, two in each output row. Written as selects, without
// branches, so loops of it vectorise.
inline void scale2x_pixel(uint32_t b, uint32_t d, uint32_t e, uint32_t f, uint32_t h, uint32_t* top, uint32_t* bottom)
{
    const bool edge = b != h && d != f;
    top[0] = edge && d == b ? d : e;
    top[1] = edge && b == f ? f : e;
    bottom[0] = edge && d == h ? d : e;
    bottom[1] = edge && h == f ? f : e;
}

// E's nine output pixels, three in each output row.
struct Scale3xNeighbours {
    uint32_t a, b, c, d, e, f, g, h, i;
};

// E at column x of `row` with its neighbours; left and right say whether
// there are columns beside it. A neighbour beyond the picture is E itself:
// above or below is the row itself where there is none, and a corner is E
// whenever its row or its column is missing.
inline Scale3xNeighbours scale3x_neighbours(const uint32_t* above, const uint32_t* row, const uint32_t* below, int x,
                                            bool left, bool right)
{
    const bool has_above = above != row, has_below = below != row;
    const uint32_t e = row[x];
    return {left && has_above ? above[x - 1] : e, above[x], right && has_above ? above[x + 1] : e,
            left ? row[x - 1] : e,                e,        right ? row[x + 1] : e,
            left && has_below ? below[x - 1] : e, below[x], right && has_below ? below[x + 1] : e};
}

inline void scale3x_pixel(const Scale3xNeighbours& n, uint32_t* out0, uint32_t* out1, uint32_t* out2)
{
    const auto [a, b, c, d, e, f, g, h, i] = n;
    uint32_t o[9] = {e, e, e, e, e, e, e, e, e};
    if (b != h && d != f) {
        if (d == b) o[0] = d;
        if ((d == b && e != c) || (b == f && e != a)) o[1] = b;
        if (b == f) o[2] = f;
        if ((d == b && e != g) || (d == h && e != a)) o[3] = d;
        if ((b == f && e != i) || (h == f && e != c)) o[5] = f;
        if (d == h) o[6] = d;
        if ((d == h && e != i) || (h == f && e != g)) o[7] = h;
        if (h == f) o[8] = f;
    }
    out0[0] = o[0], out0[1] = o[1], out0[2] = o[2];
    out1[0] = o[3], out1[1] = o[4], out1[2] = o[5];
    out2[0] = o[6], out2[1] = o[7], out2[2] = o[8];
}
