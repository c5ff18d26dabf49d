// The Scale2x, Scale3x, scanline and CRT blending loops, written once over a
// set of vector operations that the file including this one defines for its
// instruction set, as a struct with:
//     V, N                  the vector type and its number of pixels
//     load, store           unaligned, N pixels
//     eq, or_, andnot       lane masks: a == b, a | b, ~m & x
//     select(m, a, b)       m ? a : b per lane
//     all(m)                every lane of m set
//     store2(out, a, b)     a0 b0 a1 b1 ... (2N pixels)
//     store3(out, a, b, c)  a0 b0 c0 a1 b1 c1 ... (3N pixels)
//     store2_same(out, a), store3_same(out, a)   the same with a for b and c
//     halve(v)              (p >> 1) & 0x7F7F7F per pixel
//     floor_average(a, b)   (a + b) >> 1 per byte
// That file compiles these for its instruction set, so everything here is
// local to it (an anonymous namespace): no other file may share the code.
#pragma once

#include "present/picture_kernels.h"

namespace {

// step(x) for x = x0, x0 + N, ... and a last step that ends exactly at x1,
// doing a few pixels over again. Needs x1 - x0 >= N.
template <int N, class Step>
inline void lane_steps(int x0, int x1, Step&& step)
{
    int x = x0;
    for (; x + N < x1; x += N)
        step(x);
    step(x1 - N);
}

// A step's pixels E with the neighbours both rules read, and which of them
// have B = H or D = F: every output pixel of those is E.
template <class L>
struct Cross {
    typename L::V b, d, e, f, h, flat;
};

template <class L>
inline Cross<L> cross_at(const uint32_t* above, const uint32_t* row, const uint32_t* below, int x)
{
    Cross<L> c{L::load(above + x), L::load(row + x - 1), L::load(row + x), L::load(row + x + 1), L::load(below + x), {}};
    c.flat = L::or_(L::eq(c.b, c.h), L::eq(c.d, c.f));
    return c;
}

template <class L>
void lane_scale2x_span(const uint32_t* above, const uint32_t* row, const uint32_t* below, uint32_t* top,
                       uint32_t* bottom, int x0, int x1)
{
    lane_steps<L::N>(x0, x1, [=](int x) {
        const auto [b, d, e, f, h, flat] = cross_at<L>(above, row, below, x);
        if (L::all(flat)) {
            L::store2_same(top + 2 * x, e);
            L::store2_same(bottom + 2 * x, e);
            return;
        }
        L::store2(top + 2 * x, L::select(L::andnot(flat, L::eq(d, b)), d, e),
                  L::select(L::andnot(flat, L::eq(b, f)), f, e));
        L::store2(bottom + 2 * x, L::select(L::andnot(flat, L::eq(d, h)), d, e),
                  L::select(L::andnot(flat, L::eq(h, f)), f, e));
    });
}

template <class L>
void lane_scale3x_span(const uint32_t* above, const uint32_t* row, const uint32_t* below, uint32_t* const out[3],
                       int x0, int x1)
{
    using V = typename L::V;
    const bool has_above = above != row, has_below = below != row;
    uint32_t *out0 = out[0], *out1 = out[1], *out2 = out[2];
    lane_steps<L::N>(x0, x1, [=](int x) {
        const auto [b, d, e, f, h, flat] = cross_at<L>(above, row, below, x);
        if (L::all(flat)) {
            L::store3_same(out0 + 3 * x, e);
            L::store3_same(out1 + 3 * x, e);
            L::store3_same(out2 + 3 * x, e);
            return;
        }
        // A missing row makes its corners the pixel itself.
        const V a = has_above ? L::load(above + x - 1) : e, c = has_above ? L::load(above + x + 1) : e;
        const V g = has_below ? L::load(below + x - 1) : e, i = has_below ? L::load(below + x + 1) : e;
        const V db = L::andnot(flat, L::eq(d, b)), bf = L::andnot(flat, L::eq(b, f));
        const V dh = L::andnot(flat, L::eq(d, h)), hf = L::andnot(flat, L::eq(h, f));
        const V ea = L::eq(e, a), ec = L::eq(e, c), eg = L::eq(e, g), ei = L::eq(e, i);
        L::store3(out0 + 3 * x, L::select(db, d, e), L::select(L::or_(L::andnot(ec, db), L::andnot(ea, bf)), b, e),
                  L::select(bf, f, e));
        L::store3(out1 + 3 * x, L::select(L::or_(L::andnot(eg, db), L::andnot(ea, dh)), d, e), e,
                  L::select(L::or_(L::andnot(ei, bf), L::andnot(ec, hf)), f, e));
        L::store3(out2 + 3 * x, L::select(dh, d, e), L::select(L::or_(L::andnot(ei, dh), L::andnot(eg, hf)), h, e),
                  L::select(hf, f, e));
    });
}

template <class L>
void lane_halve_row(const uint32_t* from, uint32_t* to, int count)
{
    int x = 0;
    for (; x + L::N <= count; x += L::N)
        L::store(to + x, L::halve(L::load(from + x)));
    for (; x < count; x++)
        to[x] = (from[x] >> 1) & 0x7F7F7F;
}

// (3 o + t) >> 2 is the floor of the average of o and the floor of the
// average of o and t: an odd o + t makes 3 o + t odd, so the first floor
// never moves the quarter below a whole number. Left to right, each step
// reads the pixel beyond it before the next step overwrites it, so to may
// be from.
template <class L>
void lane_crt_blend_row(const uint32_t* from, uint32_t* to, int count)
{
    int x = 0;
    for (; x + L::N < count; x += L::N) {
        const typename L::V o = L::load(from + x), t = L::load(from + x + 1);
        L::store(to + x, L::floor_average(o, L::floor_average(o, t)));
    }
    for (; x + 1 < count; x++)
        to[x] = crt_blend_pixel(from[x], from[x + 1]);
    to[count - 1] = from[count - 1];
}

// The eight source pixels of a group, one by one.
inline void crt_fetch_group(const uint32_t* blended, const CrtLookup& lookup, const CrtGroup& group, uint32_t* pixels)
{
    if (group.source & CRT_LISTED) {
        const uint32_t* listed = lookup.listed_pixels + 8L * (group.source & ~CRT_LISTED);
        for (int k = 0; k < 8; k++)
            pixels[k] = blended[listed[k]];
    } else {
        const uint32_t* window = blended + (group.source & ~CRT_FAR);
        for (int k = 0; k < 8; k++)
            pixels[k] = window[crt_offset(group.offsets[k])];
    }
}

// The first column of a group mod 3, as a type, so that the loop below can
// be unrolled for each.
template <int P>
struct CrtPhase {
    static constexpr int value = P;
};

// shade(group number, CrtPhase<its first column mod 3>) for the groups of
// rows first..last-1, in order: eight columns on, the phase goes 0, 2, 1.
template <class Shade>
void for_each_crt_group(const CrtLookup& lookup, int first, int last, Shade&& shade)
{
    const long per_row = lookup.width / 8;
    for (long y = first; y < last; y++) {
        long g = y * per_row;
        const long end = g + per_row;
        for (; g + 3 <= end; g += 3) {
            shade(g, CrtPhase<0>{});
            shade(g + 1, CrtPhase<2>{});
            shade(g + 2, CrtPhase<1>{});
        }
        if (g < end) shade(g, CrtPhase<0>{});
        if (g + 1 < end) shade(g + 1, CrtPhase<2>{});
    }
}

} // namespace
