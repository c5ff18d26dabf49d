#include "present/final_picture.h"

#include <algorithm>
#include <vector>

#include "present/crt.h"
#include "present/row_split.h"
#include "present/scaler.h"
#include "present/scanlines.h"

namespace {

constexpr int MAX_WIDTH = 560;
constexpr int HEIGHT = 240;
constexpr int CRT_SLACK = 16; // the CRT look reads up to 15 pixels past its source picture
constexpr int MAX_SHOWN_WIDTH = 3840, MAX_SHOWN_HEIGHT = 2160;

// A holds the one-step filters' picture, or the frame blended for the CRT
// look; B the two-step filters' picture.
uint32_t scale_a[3 * MAX_WIDTH * 3 * HEIGHT + CRT_SLACK];
uint32_t scale_b[6 * MAX_WIDTH * 6 * HEIGHT + CRT_SLACK];

// scale4x and scale6x go through Scale2x of the frame. Its rows are made as
// the second step needs them, each worker into four rows of its own (the two
// of one source row and the two of the next), and never leave the cache.
uint32_t first_step_rows[ROW_WORKERS][4][2 * MAX_WIDTH];

// The picture with scanlines when it is shown at another height than the
// filter makes: grown to the largest size asked for, never shrunk. The
// filter's picture is then never written whole: each worker makes the rows
// of one source row into rows of its own and lays them from there while they
// are in the cache.
std::vector<uint32_t> lined_picture;
uint32_t lined_from_rows[ROW_WORKERS][3 * 6 * MAX_WIDTH];

struct Picture {
    const uint32_t* frame;
    int width; // of the frame
    int32_t filter, tv_effect;
    uint32_t* scaled; // the filter's picture
    int scaled_width, scaled_height;
    uint32_t* lined; // with scanlines: the picture shown_height rows tall they go into
    int shown_height;
};

// Where rows first.. of the filter's picture are made: in the picture, or
// with scanlines laid into another picture, in the worker's own rows.
uint32_t* rows_at(const Picture& p, int first, int worker)
{
    const bool apart = p.tv_effect == TV_SCANLINES && p.lined != p.scaled;
    return apart ? lined_from_rows[worker] : p.scaled + static_cast<long>(first) * p.scaled_width;
}

// What the TV effect does to rows first..last-1 of the filter's picture just
// made at `rows`, while they are in the cache: scanlines, or the CRT look's
// blending in place.
void finish_rows(const Picture& p, uint32_t* rows, int first, int last)
{
    if (p.tv_effect == TV_SCANLINES)
        lay_scanlines(rows, p.scaled_width, p.scaled_height, first, last, p.lined, p.shown_height);
    else if (p.tv_effect == TV_CRT)
        blend_for_crt(rows, rows, p.scaled_width, 0, last - first);
}

// Frame rows first..last-1 through scale2x or scale3x.
void one_step_rows(const void* job, int first, int last, int worker)
{
    const Picture& p = *static_cast<const Picture*>(job);
    const int factor = p.filter == FILTER_SCALE2X ? 2 : 3;
    const long stride = p.scaled_width;
    for (int y = first; y < last; y++) {
        const RowTriple r = rows_around(p.frame, p.width, HEIGHT, y);
        uint32_t* const out[3] = {rows_at(p, factor * y, worker), out[0] + stride, out[1] + stride};
        if (factor == 2)
            scale2x_row(r.above, r.row, r.below, p.width, out[0], out[1]);
        else
            scale3x_row(r.above, r.row, r.below, p.width, out);
        finish_rows(p, out[0], factor * y, factor * (y + 1));
    }
}

// Rows first..last-1 of Scale2x of the frame through the second step, Scale2x
// for scale4x and Scale3x for scale6x.
void two_step_rows(const void* job, int first, int last, int worker)
{
    const Picture& p = *static_cast<const Picture*>(job);
    const int factor = p.filter == FILTER_SCALE4X ? 2 : 3;
    const int mid_width = 2 * p.width, mid_height = 2 * HEIGHT;
    uint32_t(&rows)[4][2 * MAX_WIDTH] = first_step_rows[worker];
    const long stride = p.scaled_width;
    int made = -1; // the last frame row whose two rows are in `rows`
    for (int r = first; r < last; r++) {
        const int lowest = r > 0 ? r - 1 : r, highest = r + 1 < mid_height ? r + 1 : r;
        for (int s = made + 1 > lowest / 2 ? made + 1 : lowest / 2; s <= highest / 2; s++) {
            const RowTriple t = rows_around(p.frame, p.width, HEIGHT, s);
            scale2x_row(t.above, t.row, t.below, p.width, rows[2 * s & 3], rows[(2 * s + 1) & 3]);
            made = s;
        }
        uint32_t* const out[3] = {rows_at(p, factor * r, worker), out[0] + stride, out[1] + stride};
        if (factor == 2)
            scale2x_row(rows[lowest & 3], rows[r & 3], rows[highest & 3], mid_width, out[0], out[1]);
        else
            scale3x_row(rows[lowest & 3], rows[r & 3], rows[highest & 3], mid_width, out);
        finish_rows(p, out[0], factor * r, factor * (r + 1));
    }
}

// Frame rows first..last-1 through scanlines, without a filter.
void frame_scanlines(const void* job, int first, int last, int)
{
    const Picture& p = *static_cast<const Picture*>(job);
    lay_scanlines(p.frame + static_cast<long>(first) * p.width, p.width, HEIGHT, first, last, p.lined, p.shown_height);
}

void crt_band(const void* blended, int first, int last, int) { crt_rows(static_cast<const uint32_t*>(blended), first, last); }

// Waking the helper and waiting for it cost about as much as a Scale2x
// picture (at most 0.54 million pixels) takes on one thread, so pictures that
// small (Scale2x at every width, Scale3x at 4:3) stay on the caller.
constexpr long SHARED_FROM_PIXELS = 600000;

void make_rows(RowBand band, const void* job, int rows, long pixels)
{
    if (pixels >= SHARED_FROM_PIXELS)
        split_rows(band, job, rows);
    else
        band(job, 0, rows, 0);
}

} // namespace

uint32_t* build_final_picture(uint32_t* frame, int picture_width, int32_t filter, int32_t tv_effect, ShownSize shown,
                              int* width, int* height)
{
    const int w = picture_width;
    const int shown_height = std::clamp(shown.height, 1, MAX_SHOWN_HEIGHT);
    Picture p{frame, w, filter, tv_effect, nullptr, w, HEIGHT, nullptr, shown_height};
    switch (filter) {
    case FILTER_SCALE2X: p.scaled = scale_a, p.scaled_width = 2 * w, p.scaled_height = 2 * HEIGHT; break;
    case FILTER_SCALE3X: p.scaled = scale_a, p.scaled_width = 3 * w, p.scaled_height = 3 * HEIGHT; break;
    case FILTER_SCALE4X: p.scaled = scale_b, p.scaled_width = 4 * w, p.scaled_height = 4 * HEIGHT; break;
    case FILTER_SCALE6X: p.scaled = scale_b, p.scaled_width = 6 * w, p.scaled_height = 6 * HEIGHT; break;
    default: break;
    }
    long pixels = static_cast<long>(p.scaled_width) * p.scaled_height;
    if (tv_effect == TV_SCANLINES && shown_height == p.scaled_height) {
        // Darkened in place; a frame shown one window row per line has no room for it.
        p.lined = p.scaled;
    } else if (tv_effect == TV_SCANLINES) {
        const size_t lined = static_cast<size_t>(p.scaled_width) * static_cast<size_t>(shown_height);
        if (lined_picture.size() < lined)
            lined_picture.resize(lined);
        p.lined = lined_picture.data();
        pixels += static_cast<long>(lined);
    }
    if (p.scaled == scale_a)
        make_rows(one_step_rows, &p, HEIGHT, pixels);
    else if (p.scaled == scale_b)
        make_rows(two_step_rows, &p, 2 * HEIGHT, pixels);
    else if (p.lined)
        make_rows(frame_scanlines, &p, HEIGHT, pixels);

    uint32_t* picture = p.lined ? p.lined : p.scaled ? p.scaled : frame;
    *width = p.scaled_width;
    *height = p.lined ? shown_height : p.scaled_height;
    if (tv_effect == TV_CRT) {
        if (!p.scaled) {
            // Too little to be worth waking the helper for.
            blend_for_crt(frame, scale_a, w, 0, HEIGHT);
            picture = scale_a;
        }
        const int crt_width = std::clamp(shown.width, 8, MAX_SHOWN_WIDTH) / 8 * 8;
        uint32_t* crt = prepare_crt(crt_width, shown_height, p.scaled_width, p.scaled_height);
        make_rows(crt_band, picture, shown_height, static_cast<long>(crt_width) * shown_height);
        picture = crt;
        *width = crt_width;
        *height = shown_height;
    }
    return picture;
}
