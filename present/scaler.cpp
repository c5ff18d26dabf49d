#include "present/scaler.h"

// The three source rows around row y, with the border row standing in for a
// missing one.
struct RowTriple {
    const uint32_t* above;
    const uint32_t* row;
    const uint32_t* below;
};

static RowTriple rows_around(const uint32_t* source, int width, int height, int y)
{
    const uint32_t* row = source + static_cast<long>(y) * width;
    return {y > 0 ? row - width : row, row, y + 1 < height ? row + width : row};
}

// One source pixel E with its neighbours B (above), D (left), F (right) and
// H (below) gives its four output pixels. Written as selects, without
// branches, so the row loop below vectorises.
static inline void scale2x_pixel(uint32_t b, uint32_t d, uint32_t e, uint32_t f, uint32_t h, uint32_t* top,
                                 uint32_t* bottom)
{
    const bool edge = b != h && d != f;
    top[0] = edge && d == b ? d : e;
    top[1] = edge && b == f ? f : e;
    bottom[0] = edge && d == h ? d : e;
    bottom[1] = edge && h == f ? f : e;
}

void Scale2x(const uint32_t* source, int width, int height, uint32_t* destination)
{
    const long out_width = 2L * width;
    for (int y = 0; y < height; y++) {
        const RowTriple r = rows_around(source, width, height, y);
        uint32_t* top = destination + 2L * y * out_width;
        uint32_t* bottom = top + out_width;
        if (width < 1)
            return;
        if (width == 1) {
            scale2x_pixel(r.above[0], r.row[0], r.row[0], r.row[0], r.below[0], top, bottom);
            continue;
        }
        // The first and last columns stand in for their missing neighbours.
        scale2x_pixel(r.above[0], r.row[0], r.row[0], r.row[1], r.below[0], top, bottom);
        for (int x = 1; x + 1 < width; x++)
            scale2x_pixel(r.above[x], r.row[x - 1], r.row[x], r.row[x + 1], r.below[x], top + 2 * x, bottom + 2 * x);
        const int x = width - 1;
        scale2x_pixel(r.above[x], r.row[x - 1], r.row[x], r.row[x], r.below[x], top + 2 * x, bottom + 2 * x);
    }
}

void Scale3x(const uint32_t* source, int width, int height, uint32_t* destination)
{
    const long out_width = 3L * width;
    for (int y = 0; y < height; y++) {
        const RowTriple r = rows_around(source, width, height, y);
        uint32_t* out0 = destination + 3L * y * out_width;
        uint32_t* out1 = out0 + out_width;
        uint32_t* out2 = out1 + out_width;
        for (int x = 0; x < width; x++) {
            const bool left = x > 0, right = x + 1 < width;
            const uint32_t e = r.row[x];
            const uint32_t b = r.above[x];
            const uint32_t h = r.below[x];
            const uint32_t d = left ? r.row[x - 1] : e;
            const uint32_t f = right ? r.row[x + 1] : e;
            // A corner is E itself whenever the row or the column it lies in is missing.
            const bool has_above = r.above != r.row, has_below = r.below != r.row;
            const uint32_t a = left && has_above ? r.above[x - 1] : e;
            const uint32_t c = right && has_above ? r.above[x + 1] : e;
            const uint32_t g = left && has_below ? r.below[x - 1] : e;
            const uint32_t i = right && has_below ? r.below[x + 1] : e;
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
            uint32_t* p0 = out0 + 3 * x;
            uint32_t* p1 = out1 + 3 * x;
            uint32_t* p2 = out2 + 3 * x;
            p0[0] = o[0]; p0[1] = o[1]; p0[2] = o[2];
            p1[0] = o[3]; p1[1] = o[4]; p1[2] = o[5];
            p2[0] = o[6]; p2[1] = o[7]; p2[2] = o[8];
        }
    }
}
